/*
 * Hands the arguments after the program's name to runZorvetta and returns its code.
 */
#include "Program.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return runZorvetta(std::vector<std::string>(argv + 1, argv + argc));
}
