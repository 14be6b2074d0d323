// The microag program: a configurable run of any problem of the catalogue.
int main() { return 0; }
