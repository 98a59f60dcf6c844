/*
 * Runs the tool and returns its result as exit status.
 */
#include "NyamoriTool.h"

int main(int argc, char** argv)
{
    NyamoriTool tool;
    // Skips argv[0], the program name.
    return tool.run(std::vector<std::string>(argv + 1, argv + argc));
}
