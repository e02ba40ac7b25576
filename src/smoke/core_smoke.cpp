#include <cstdio>

int main() {
  std::puts("core smoke: ok");
  return 0;
}
