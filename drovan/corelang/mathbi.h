// Numeric builtins of the core: the language's mathematical functions with
// their domain checks, random numbers, the factorial, conversions of short
// texts, the day-number calendar, bounded string writers and angle
// normalisation.
//
// Process-wide and unguarded: the generator, the Gaussian half-pair and the
// factorial table are shared by all callers.
#ifndef DROVAN_CORELANG_MATHBI_H
#define DROVAN_CORELANG_MATHBI_H

#include <cstdint>

// ---- Random numbers (15-bit draws from the C library's generator) ------------

std::int16_t Qel_GetRand();          // 0 to 32767
double Qel_GetRandom();              // draw / 32767.0: 0.0 and 1.0 both occur
void Qel_SetRand(std::int16_t seed); // the seed taken as unsigned 16-bit
double Qel_RandGauss();              // mean 0, standard deviation 1

// ---- Mathematics with domain checks (run-time errors outside the domain) -----

double Qel_Sqrt(double value);
double Qel_Fmod(double value, double base);
double Qel_Log(double value);
double Qel_Log10(double value);
double Qel_Pow(double base, double power);
double Qel_Acos(double value);
double Qel_Asin(double value);
double Qel_Atan2(double y, double x);
// n! from a table up to 32, above that from the log-gamma approximation.
double Qel_Factorial(std::int32_t value);

// ---- Conversions of short texts (they never fail) ---------------------------

// 1 when the text starts with 'T'.
void Qel_CharsToBoolean(const char *text, std::int16_t *result);
// The result stays as it was when no number is read.
void Qel_CharsToLong(const char *text, std::int32_t *result);
void Qel_CharsToDouble(const char *text, double *result);
// "month/day/year"; what is not read is 0, and a year below 100 gets 1900.
void Qel_CharsToDMY(const char *text, std::int16_t *day, std::int16_t *month, std::int16_t *year);

// ---- Day numbers (Julian day numbers; full years) ----------------------------

std::int32_t Qel_DMYToLong(std::int16_t day, std::int16_t month, std::int16_t year);
void Qel_LongToDMY(std::int32_t dayNumber, std::int16_t *day, std::int16_t *month, std::int16_t *year);
void Qel_TodayDMY(std::int16_t *day, std::int16_t *month, std::int16_t *year);
std::int32_t Qel_TodayLong();

// ---- Text helpers -------------------------------------------------------------

// ' ' for an empty text, a byte above 127 as it is (negative), else the
// first character in upper case. The text must not be null.
std::int16_t Qel_FirstLetter(const char *text);

// Bounded writers into a buffer that ends at `end` (one past its last byte).
// Each writes a terminating NUL and returns its address, for the next call
// to go on from, or null when the buffer is full or the destination null.
char *Qel_SafeCopy(const char *source, char *destination, char *end);
// Exactly count bytes of source (which must have them), as room allows.
char *Qel_SafeNCopy(const char *source, unsigned count, char *destination, char *end);
// c count times; a count of 0 returns the destination untouched.
char *Qel_SafeFill(char c, std::int16_t count, char *destination, char *end);

// An angle in degrees brought into [0, 360] (a negative multiple of 360
// gives 360).
double Qel_NormAngle(double degrees);

// Exported hook with no effect.
void Qel_UserObjectsInit();

// ---- Registration table of the mathematical builtins ----------------------------

// One builtin as the registration of the language takes it: result and
// parameter type codes (2 for void), the native entry and the external name
// when it has one.
struct QelMathEntry {
  const char *name;
  std::int16_t resultType;
  const char *description;
  std::int16_t parameterCount;
  std::int16_t parameterTypes[2];
  const char *parameterNames[2];
  void (*function)();
  const char *externalName;
};

// In registration order.
extern const QelMathEntry gQel_MathEntries[];
extern const int gQel_MathEntryCount;

#endif
