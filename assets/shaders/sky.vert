#version 300 es
// A strip of kSkyRows bands across the screen, coloured per vertex by the elevation of the view ray:
// haze at the horizon, the camera's colour overhead, and under the horizon the haze the far ground fades
// into, so the end of the ground never shows. Per vertex, because a full screen of fragments is what
// a software renderer pays for.
uniform vec3 u_forward;  // camera axes, right and up scaled by the half-extents of the view at depth 1
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_below;
uniform float u_rows;

out vec3 v_color;

void main() {
    vec2 p = vec2(float(gl_VertexID & 1), floor(float(gl_VertexID) * 0.5) / u_rows) * 2.0 - 1.0;
    vec3 dir = normalize(u_forward + p.x * u_right + p.y * u_up);
    vec3 sky = mix(u_horizon, u_zenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    v_color = dir.y >= 0.0 ? sky : u_below;
    gl_Position = vec4(p, 1.0, 1.0);
}
