#include <iostream>

#include "launcher/Launcher.h"

int main(int argc, char** argv) {
    return kdox::ExecutarLinhaDeComando(argc, argv, std::cout, std::cerr);
}
