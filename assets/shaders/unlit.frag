#version 300 es
precision mediump float;

in highp vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform vec4 u_color;

out vec4 o_color;

void main() {
    o_color = texture(u_texture, v_uv) * v_color * u_color;
}
