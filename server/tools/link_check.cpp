// Linked with every object of one layer: the program exists only to fail at link time when the
// layer calls into a layer above it.
int main() {
  return 0;
}
