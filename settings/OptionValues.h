#pragma once
// Saving and loading a fixed list of option values under one key, the way every option object
// does it: the key is opened once, the values go in list order and the first failure ends the
// operation. Values read before a failure keep their new contents.

#include "platform/registry/CBCGPRegistry.h"

#include <QString>

#include <initializer_list>
#include <variant>

struct OptionValue
{
    const char* name;
    std::variant<int*, QString*> field;
};

// Opens the key for writing (creating it) and writes the values; false at the first failure.
bool SaveOptionValues(const QString& key, std::initializer_list<OptionValue> values);
// Opens the key for reading and reads the values; false when the key is missing or at the first
// value that is.
bool LoadOptionValues(const QString& key, std::initializer_list<OptionValue> values);

// The same on a registry object that is already open.
bool WriteOptionValues(CBCGPRegistry& reg, std::initializer_list<OptionValue> values);
bool ReadOptionValues(CBCGPRegistry& reg, std::initializer_list<OptionValue> values);
