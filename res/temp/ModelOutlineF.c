/*
 * Draws the sprite with a coloured rim where transparent pixels lie near opaque ones.
 */
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D CC_Texture0;
uniform vec2 u_BlurDis;

const vec3 kOutline = vec3(1.0, 0.93, 0.55);

void main()
{
    vec4 own = texture2D(CC_Texture0, v_texCoord);
    float around = 0.0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            around = max(around, texture2D(CC_Texture0, v_texCoord + vec2(float(dx), float(dy)) * u_BlurDis).a);
        }
    }
    /* An opaque pixel gets no rim; own alpha 0.25 beside full alpha gives 0.75. */
    float edge = around * (1.0 - own.a);
    gl_FragColor = vec4(own.rgb + kOutline * edge, max(own.a, edge)) * v_fragmentColor;
}
