/*
 * Conversions between natural values and the integers kept for saving. Array setters come in three
 * forms: one replaces the whole content, one changes an element that exists, and InsertValue
 * writes at an index and grows the array when needed. For float and bool arrays the setters here
 * write both lists, so the two keep the same length and order.
 */
#include "battle/match/DataEditorDataType.h"

#include <cstddef>

#include "util/SaturatingCast.h"

namespace DataEditorDataType {

namespace {

// 1.239 becomes 123 and reads back as 1.23, so digits past the second decimal are lost.
int32_t scaled(float v) { return korvo_util::saturatingToInt(v * 100.0f); }
float unscaled(int32_t v) { return static_cast<float>(v) / 100.0f; }

// Element index becomes v, or the array is padded with zeros up to index and v appended.
template <class Vec, class T>
void insertAt(Vec& a, int index, T v) {
    const auto i = static_cast<std::size_t>(index);
    if (i < a.size()) {
        a[i] = v;
        return;
    }
    // Index 3 on the array {5} gives {5, 0, 0, v}; at index == size nothing is padded.
    a.resize(i, T{});
    a.push_back(v);
}

bool within(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

void FloatData::SetFloat(float v) { value = scaled(v); }
float FloatData::GetFloat() const { return unscaled(value); }

bool IntArrayData::SetValue(const std::vector<int>& v) {
    values.assign(v.begin(), v.end());
    return true;
}

bool IntArrayData::SetValue(int index, int v) {
    if (!within(index, values.size())) return false;
    values[static_cast<std::size_t>(index)] = v;
    return true;
}

bool IntArrayData::InsertValue(int index, int v) {
    if (index < 0) return false;
    insertAt(values, index, static_cast<int32_t>(v));
    return true;
}

bool FloatArrayData::SetValue(const std::vector<float>& v) {
    // floats keeps full precision while values is cut to hundredths, so 0.125 reads as 0.125 until
    // a save and load turns it into 0.12.
    floats = v;
    values.clear();
    for (float f : v) values.push_back(scaled(f));
    return true;
}

bool FloatArrayData::SetValue(const std::vector<int>& v) {
    values.assign(v.begin(), v.end());
    floats.clear();
    for (int i : v) floats.push_back(unscaled(i));
    return true;
}

bool FloatArrayData::SetValue(int index, float v) {
    if (!within(index, floats.size())) return false;
    floats[static_cast<std::size_t>(index)] = v;
    if (within(index, values.size())) values[static_cast<std::size_t>(index)] = scaled(v);
    return true;
}

bool FloatArrayData::InsertValue(int index, float v) {
    if (index < 0) return false;
    insertAt(floats, index, v);
    insertAt(values, index, scaled(v));
    return true;
}

bool BoolArrayData::SetValue(const std::vector<bool>& v) {
    bools = v;
    values.clear();
    for (bool b : v) values.push_back(b ? 1 : 0);
    return true;
}

bool BoolArrayData::SetValue(const std::vector<int>& v) {
    // The integers are kept as given, so a 7 stays 7 in values and counts as true in bools.
    values.assign(v.begin(), v.end());
    bools.clear();
    for (int i : v) bools.push_back(i != 0);
    return true;
}

bool BoolArrayData::SetValue(int index, bool v) {
    if (!within(index, bools.size())) return false;
    bools[static_cast<std::size_t>(index)] = v;
    if (within(index, values.size())) values[static_cast<std::size_t>(index)] = v ? 1 : 0;
    return true;
}

bool BoolArrayData::InsertValue(int index, bool v) {
    if (index < 0) return false;
    insertAt(bools, index, v);
    insertAt(values, index, static_cast<int32_t>(v ? 1 : 0));
    return true;
}

}  // namespace DataEditorDataType
