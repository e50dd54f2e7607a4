#pragma once

// The settings files' reader: SimpleIni, case-insensitive section and key names, values kept
// as UTF-8, one value per key, no multi-line values.

// Plain char text only; the wide-character converter needs a header Debian does not ship.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#include <SimpleIni.h>

#include <string>
#include <vector>

namespace zeph::ini {

using IniFile = CSimpleIniTempl<char, SI_GenericNoCase<char>, SI_ConvertA<char>>;

// Reads the whole file through the engine's search paths and parses it into `ini`; false
// when the file is missing, empty or does not parse.
bool loadIniFile(const char* fileName, IniFile& ini);

// A long value that does not fit an int gives the default.
int readInt(const IniFile& ini, const char* section, const char* key, int def);
bool readBool(const IniFile& ini, const char* section, const char* key, bool def);
std::string readString(const IniFile& ini, const char* section, const char* key, const char* def = "");

// Counts of numbered keys above this are bad data; the list is cut there.
inline constexpr int kMaxNumberedKeys = 1024;
int boundedCount(int count, const char* section, const char* key);

// Appends the values of prefix + 1 ... prefix + count ("" for an absent key).
void appendNumbered(const IniFile& ini, const char* section, const std::string& prefix, int count,
                    std::vector<std::string>& out);

}  // namespace zeph::ini
