// A handle to one console variable. An empty handle (unknown name) reads 0, 0.0, false and ""
// and ignores writes. How text converts to the typed values: TextConversion.h.
#pragma once

#include <functional>
#include <string>

namespace Velkor {
class Console;
struct CVarEntry;
}  // namespace Velkor

class CVarWrapper;
using CVarChangedCallback = std::function<void(std::string oldValue, CVarWrapper cvar)>;

class CVarWrapper {
 public:
  CVarWrapper() = default;
  CVarWrapper(Velkor::Console* console, Velkor::CVarEntry* entry, int module)
      : console_(console), entry_(entry), module_(module) {}

  bool IsNull() const { return entry_ == nullptr; }

  int getIntValue() const;
  float getFloatValue() const;
  bool getBoolValue() const;
  std::string getStringValue() const;
  std::string getCVarName() const;
  std::string getDescription() const;
  std::string getDefaultValue() const;

  // Stores the text, then calls the value-changed callbacks with the old text.
  void setValue(const std::string& value);
  void addOnValueChanged(CVarChangedCallback callback);

 private:
  Velkor::Console* console_ = nullptr;
  Velkor::CVarEntry* entry_ = nullptr;
  int module_ = 0;
};
