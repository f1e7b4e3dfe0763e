// Expressions of the language with the values they must print. hasValues
// runs them in one script, each printed on a line of its own, and its
// failure names every expression whose value differs, where a comparison
// of one joined string ("TRUEFALSEFALSE") would leave the reader to count.
#ifndef DROVAN_TESTS_SUPPORT_LANGVALUES_H
#define DROVAN_TESTS_SUPPORT_LANGVALUES_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using LangValues = std::vector<std::pair<std::string, std::string>>;

template <typename Run>
testing::AssertionResult hasValues(Run &&run, const LangValues &values) {
  std::string script;
  for (const auto &value : values)
    script += "0 <: (" + value.first + ") <: \"\\n\";\n";
  const std::string printed = run(script);
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = printed.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(printed.substr(from, end - from));
  if (lines.size() != values.size() || from != printed.size())
    return testing::AssertionFailure() << "printed \"" << printed << "\"";
  testing::AssertionResult result = testing::AssertionSuccess();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (lines[i] != values[i].second) {
      if (result)
        result = testing::AssertionFailure();
      result << "\n  " << values[i].first << " is " << lines[i] << ", expected " << values[i].second;
    }
  return result;
}

#endif
