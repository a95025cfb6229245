// Nothing but depth is kept: no colour is written at all, so a rasteriser has nothing to shade.
void main() {}
