// Console-variable handles.
#include "host/CVarWrapper.h"

#include "inprocess_host/console/Console.h"

// Reads come straight from the console's entry for the variable, while writes go through the
// console so that its listeners run; a handle with no entry reads as zero, false or empty text and
// ignores writes.
int CVarWrapper::getIntValue() const {
  return entry_ ? entry_->intValue : 0;
}
float CVarWrapper::getFloatValue() const {
  return entry_ ? entry_->floatValue : 0.0f;
}
bool CVarWrapper::getBoolValue() const {
  return entry_ ? entry_->boolValue : false;
}
std::string CVarWrapper::getStringValue() const {
  return entry_ ? entry_->value : std::string();
}
std::string CVarWrapper::getCVarName() const {
  return entry_ ? entry_->registration.name : std::string();
}
std::string CVarWrapper::getDescription() const {
  return entry_ ? entry_->registration.description : std::string();
}
std::string CVarWrapper::getDefaultValue() const {
  return entry_ ? entry_->registration.defaultValue : std::string();
}

void CVarWrapper::setValue(const std::string& value) {
  if (entry_) console_->setValue(*entry_, value);
}

// Passing module_ along ties the callback to the module this handle was made for, so it is dropped
// with that module.
void CVarWrapper::addOnValueChanged(CVarChangedCallback callback) {
  if (entry_) console_->addListener(*entry_, module_, std::move(callback));
}
