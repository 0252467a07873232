#include "app/run.hpp"

int main() { zavo::app::run(); }
