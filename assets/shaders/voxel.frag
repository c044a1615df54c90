#version 300 es
// Sun, hemisphere ambient and a ground-contact occlusion term: walls darken towards the street, which
// is what makes a block of voxels read as a solid building without a shadow pass (a software renderer
// pays for every triangle twice with one).
precision mediump float;

in vec3 v_ambient;
in vec4 v_sun;
in vec2 v_shade;
in highp vec2 v_uv;

uniform sampler2D u_texture;
uniform vec4 u_color;
uniform highp vec2 u_occlusion;  // x: height in scene units over which walls brighten, y: darkest factor
uniform vec3 u_fogColor;
uniform vec2 u_fog;  // start and end distance

out vec4 o_color;

void main() {
    vec4 base = texture(u_texture, v_uv) * u_color;
    float occlusion = mix(u_occlusion.y, 1.0, clamp(v_shade.x / u_occlusion.x, 0.0, 1.0));
    vec3 lit = base.rgb * (v_ambient * occlusion + v_sun.rgb * (0.5 + 0.5 * occlusion));
    float fog = smoothstep(u_fog.x, u_fog.y, v_shade.y);
    o_color = vec4(mix(lit, u_fogColor, fog), base.a * v_sun.a);
}
