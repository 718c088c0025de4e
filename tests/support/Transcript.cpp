/*
 * Joins the header, one prompt before each answer, and a last prompt before the farewell.
 */
#include "tests/support/Transcript.h"

namespace vornal::transcript {

std::string Session(const std::vector<std::string>& answers) {
  std::string session(kHeader);
  for (const std::string& answer : answers) {
    session.append(kPrompt).append(answer);
  }
  session.append(kPrompt).append(kFarewell);
  return session;
}

}  // namespace vornal::transcript
