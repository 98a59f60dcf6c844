#include <cstdio>

int main()
{
    std::puts("nyamori: nothing to play yet");
    return 0;
}
