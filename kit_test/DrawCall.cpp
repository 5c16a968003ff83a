// Picking calls out of a frame.
#include "kit_test/DrawCall.h"

namespace Velkor::test {

// Copies the matching calls, or just their strings, into a new vector in the order given, leaving
// the input untouched.
std::vector<DrawCall> only(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
  std::vector<DrawCall> out;
  for (const DrawCall& call : calls) {
    if (call.kind == kind) out.push_back(call);
  }
  return out;
}

// Other kinds leave no placeholder, so an index here is not an index into calls; an empty string
// is kept.
std::vector<std::string> texts(const std::vector<DrawCall>& calls) {
  std::vector<std::string> out;
  for (const DrawCall& call : calls) {
    if (call.kind == DrawCall::Kind::Text) out.push_back(call.text);
  }
  return out;
}

}  // namespace Velkor::test
