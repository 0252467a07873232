/*
 * Hands the command line to run, which ends the process itself.
 */
#include "app/run.hpp"

int main(int argc, char** argv) {
  zavo::app::run(argc, argv);
}
