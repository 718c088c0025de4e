#include "web/ModuleAnswer.h"

#include <utility>

namespace vornal {

const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);  // takes the text's memory: nothing to allocate
  return answer.c_str();
}

}  // namespace vornal
