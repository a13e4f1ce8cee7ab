// Dorvane: principal components of shape.
#include "programs/dorvane/program.hpp"
#include "runtime/main_loop.hpp"

int main(int argc, char** argv) {
    dorvane::Program& p = dorvane::program();
    return rt::mclMainhg(argc, argv, p.figure_module(), 1, p.record());
}
