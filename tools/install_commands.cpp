// TODO(install engine): replaced by the install and remove commands.
#include "commands.h"

#include <iostream>

int run_install(const std::vector<std::string>&) {
    std::cerr << "vetrolet-pack: install is not available in this build yet\n";
    return 2;
}

int run_remove(const std::vector<std::string>&) {
    std::cerr << "vetrolet-pack: remove is not available in this build yet\n";
    return 2;
}
