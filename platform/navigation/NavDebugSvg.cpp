/*
 * Draws the navigation state as one SVG string and writes it to disk in a single step at the end.
 * The ground's world rectangle sets a shared mapping from world to pixels, and everything drawn
 * goes through it. Shapes are appended from back to front (ground, polygons, obstacles, extra
 * paths, agents), because SVG paints later elements over earlier ones.
 */
#include "navigation/NavDebugSvg.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "log/Log.h"
#include "navigation/NavAgent.h"
#include "navigation/NavGround.h"
#include "navigation/NavMeshObstacle.h"
#include "navigation/NavigationWorld.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

constexpr float kPictureWidth = 1200.0f;  // pixels across the ground
constexpr float kMarginPixels = 20.0f;

// Maps world xz to picture pixels.
struct View {
    // Scale is pixels per unit. A ground from -50 to 50 gets 1200 / 100 = 12, so x = -50 lands at
    // pixel 20 and x = 50 at 1220. SVG's y grows downwards, so z is measured from maxZ: z = 50 is
    // at 20, the top.
    float minX, maxZ, scale;
    float X(float x) const { return kMarginPixels + (x - minX) * scale; }
    float Y(float z) const { return kMarginPixels + (maxZ - z) * scale; }
    std::string Point(const Vec3& p) const { return fmt::format("{:.1f},{:.1f}", X(p.x), Y(p.z)); }
};

std::string Points(const View& v, const std::vector<Vec3>& pts) {
    std::string out;
    for (const Vec3& p : pts) out += v.Point(p) + " ";
    return out;
}

// The corners go round the box in order, so the polygon's outline never crosses itself. At yaw 0
// the box's axes are world x and z; at 90 degrees its z axis points along world x, matching the
// atan2(x, z) yaw of WorldBox.
std::vector<Vec3> BoxCorners(const NavBox& b) {
    const Vec3 ax(std::cos(b.yaw), 0, -std::sin(b.yaw)), az(std::sin(b.yaw), 0, std::cos(b.yaw));
    const Vec3 x = ax * b.halfExtents.x, z = az * b.halfExtents.z;
    return {b.center - x - z, b.center + x - z, b.center + x + z, b.center - x + z};
}

}  // namespace

bool WriteNavDebugSvg(NavigationWorld& nav, const std::string& path, const std::vector<NavPath>& extraPaths) {
    nav.Sync();
    const NavGround* ground = nav.Ground();
    if (!nav.IsBuilt() || !ground) {
        LogWarning("navigation", "WriteNavDebugSvg: there is no navigation mesh to draw");
        return false;
    }
    const Vec3 origin = ground->Object().Position();
    const float minX = origin.x + ground->m_min.x, maxX = origin.x + ground->m_max.x;
    const float minZ = origin.z + ground->m_min.y, maxZ = origin.z + ground->m_max.y;
    // Only the x extent sets the scale. The height follows from it, so both axes share one scale
    // and circles and angles keep their shape.
    const View v{minX, maxZ, kPictureWidth / (maxX - minX)};
    const float width = kPictureWidth + 2 * kMarginPixels;
    const float height = (maxZ - minZ) * v.scale + 2 * kMarginPixels;

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{:.0f}\" height=\"{:.0f}\" viewBox=\"0 0 {:.0f} "
        "{:.0f}\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        "<rect class=\"ground\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
        "fill=\"#9e9e9e\"/>\n",
        width, height, width, height, v.X(minX), v.Y(maxZ), (maxX - minX) * v.scale, (maxZ - minZ) * v.scale);
    svg += "<g class=\"walkable\" fill=\"#8fd3f4\" stroke=\"#3a8fb7\" stroke-width=\"0.5\">\n";
    for (const auto& poly : nav.WalkablePolygons()) svg += "<polygon points=\"" + Points(v, poly) + "\"/>\n";
    svg +=
        "</g>\n<g class=\"obstacles\" fill=\"#e53935\" fill-opacity=\"0.35\" stroke=\"#b71c1c\" "
        "stroke-width=\"1.5\">\n";
    for (const NavMeshObstacle* o : nav.Obstacles())
        svg += "<polygon points=\"" + Points(v, BoxCorners(o->WorldBox())) + "\"/>\n";
    svg +=
        "</g>\n<g class=\"paths\" fill=\"none\" stroke=\"#6a1b9a\" stroke-width=\"2\" stroke-dasharray=\"6 "
        "3\">\n";
    for (const NavPath& p : extraPaths) svg += "<polyline points=\"" + Points(v, p.corners) + "\"/>\n";
    svg += "</g>\n<g class=\"agents\">\n";
    for (const NavAgent* a : nav.Agents()) {
        const Vec3 p = a->Object().Position();
        const std::vector<Vec3> corners = a->pathCorners();
        // A single corner makes no line, so an agent without a remaining path gets only its
        // circle.
        if (corners.size() > 1)
            svg += "<polyline fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"2\" points=\"" +
                   Points(v, corners) + "\"/>\n";
        // Green marks an agent on the mesh, orange one off it. The 3 pixel minimum keeps agents
        // visible on a large ground: at 6 pixels per unit a radius of 0.4 would be only 2.4.
        svg += fmt::format(
            "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"{}\" stroke=\"#000000\"/>\n", v.X(p.x),
            v.Y(p.z), std::max(3.0f, a->radius() * v.scale), a->isOnNavMesh() ? "#43a047" : "#ff9800");
    }
    svg += "</g>\n</svg>\n";

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    // Closing flushes the buffered text, so a failure such as a full disk shows in the stream
    // state only after this.
    out.close();
    if (!out) {
        LogError("navigation", "WriteNavDebugSvg: cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace vb
