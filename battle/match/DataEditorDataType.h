/*
 * Single values and arrays form two class trees that share an int32 store in their base, so
 * generic code can read an entry through IntData or IntArrayData. kind says which of the two bases
 * a cast may use, and GetType gives the exact type. FloatArrayData and BoolArrayData also hold
 * their natural form, which their own setters update together with the inherited values.
 */
#pragma once

// The data editor's typed values. The map document saves every value as int32, so numbers
// keep an integer form (value x 100, truncated) and bools 0/1 beside their natural one.

#include <cstdint>
#include <vector>

namespace DataEditorDataType {

class DataObject {
public:
    enum Kind { kSingle = 1, kArray = 2 };
    virtual ~DataObject() = default;
    virtual int GetType() const = 0;
    int32_t kind = kSingle;
};

class IntData : public DataObject {
public:
    int GetType() const override { return 1; }
    int32_t value = 0;
};

class BoolData : public IntData {
public:
    int GetType() const override { return 5; }
};

class FloatData : public IntData {
public:
    int GetType() const override { return 3; }
    void SetFloat(float v);
    float GetFloat() const;
};

class IntArrayData : public DataObject {
public:
    IntArrayData() { kind = kArray; }
    int GetType() const override { return 2; }
    // Not virtual: called through an IntArrayData pointer on a float or bool array, it changes
    // values alone and leaves floats or bools behind.
    bool SetValue(const std::vector<int>& v);
    bool SetValue(int index, int v);
    bool InsertValue(int index, int v);
    std::vector<int32_t> values;
};

class FloatArrayData : public IntArrayData {
public:
    int GetType() const override { return 4; }
    bool SetValue(const std::vector<float>& v);
    bool SetValue(const std::vector<int>& v);
    bool SetValue(int index, float v);
    bool InsertValue(int index, float v);
    std::vector<float> floats;
};

class BoolArrayData : public IntArrayData {
public:
    int GetType() const override { return 6; }
    bool SetValue(const std::vector<bool>& v);
    bool SetValue(const std::vector<int>& v);
    bool SetValue(int index, bool v);
    bool InsertValue(int index, bool v);
    std::vector<bool> bools;
};

}  // namespace DataEditorDataType
