// Nothing but depth is kept; the colour mask is off while this runs.
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
