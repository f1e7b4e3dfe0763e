/* A small library for the DLL caller's tests: functions taking and
   returning each kind of value the caller converts. */
#include <stdint.h>
#include <string.h>

int32_t ct_add(int32_t a, int32_t b) { return a + b; }
double ct_scale(double x, int32_t by) { return x * by; }
float ct_half(float x) { return x / 2; }
double ct_mix(float f, double d, int32_t l) { return f + d + l; }
const char *ct_greet(const char *name) {
  static char buffer[64];
  strcpy(buffer, "hello, ");
  /* strncat adds a terminator of its own, hence the - 1: 64 - 7 - 1 leaves room for 56 characters
     of name, and a longer name is cut. */
  strncat(buffer, name, sizeof buffer - strlen(buffer) - 1);
  return buffer;
}
int32_t ct_length(const char *s) { return s ? (int32_t)strlen(s) : -1; }
int32_t ct_isnull(const void *p) { return p == 0; }
int32_t ct_sum(const int32_t *values, int32_t n) {
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i)
    total += values[i];
  return total;
}
double ct_dsum(const double *values, int32_t n) {
  double total = 0;
  for (int32_t i = 0; i < n; ++i)
    total += values[i];
  return total;
}
int32_t ct_minus_one(void) { return -1; }
/* The bytes all differ, so a narrower return type shows which bits were kept: 0x5678 is 22136 and
   0x78 is 120. */
int32_t ct_wide(void) { return 0x12345678; }
static int32_t calls;
void ct_touch(void) { ++calls; }
int32_t ct_calls(void) { return calls; }
int32_t ct_many(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, double h,
                int32_t i) {
  /* Weights differ by position, so the sum tells which argument was lost; with all ones it is 45. */
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + (int32_t)(8 * h) + 9 * i;
}
const void *ct_identity(const void *p) { return p; }
