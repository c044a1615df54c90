#version 300 es
// Lit meshes: voxel buildings coloured through their palette texture, streets, vehicles, the ground.
// Light is worked out per vertex (voxel faces are flat, so nothing is lost); only what varies across a
// face (the occlusion near the ground, the fog) is left to the fragments, since a software renderer pays
// for every fragment instruction. Vertex colours are folded into the light.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec3 u_sunDirection;  // towards the sun
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec2 u_occlusion;  // x: height in scene units over which walls brighten, y: darkest factor

out vec3 v_ambient;  // light from the sky and the ground
out vec4 v_sun;      // light from the sun; alpha: the vertex colour's
out vec2 v_shade;    // x: height above the street on walls (the occlusion height elsewhere), y: depth
out highp vec2 v_uv;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 n = normalize(u_normalMatrix * a_normal);
    v_ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5) * a_color.rgb;
    v_sun = vec4(u_sunColor * max(dot(n, u_sunDirection), 0.0) * a_color.rgb, a_color.a);
    // Depth along the view is exact under interpolation, unlike a distance.
    v_shade = vec2(abs(n.y) < 0.5 ? world.y : u_occlusion.x, dot(world.xyz - u_cameraPosition, u_cameraForward));
    v_uv = a_uv;
    gl_Position = u_viewProj * world;
}
