// Entry point; replaced by the real application shell as the layers land.
#include <cstdio>

int main() {
    std::puts("keyrain");
    return 0;
}
