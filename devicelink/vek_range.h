#pragma once

#include "framework/tvobject_collection.h"

#include <cstdint>
#include <string>

namespace devicelink {

class tRange;

// One piece of a range text.
class tRangeItem {
public:
    virtual ~tRangeItem() = default;
    virtual std::string GetAsString() const;
    virtual bool Test(int32_t Value) const;

    tRange* Range;

protected:
    explicit tRangeItem(tRange* range) : Range(range) {}
};

// A single number.
class tSimpleIntegerItem : public tRangeItem {
public:
    tSimpleIntegerItem(tRange* range, int32_t value);
    std::string GetAsString() const override;
    bool Test(int32_t value) const override;

    int32_t Value;
};

// From-To, every number (option 0), odd ones only (1, "(u)") or even ones only (2, "(g)").
class tIntegerItem : public tRangeItem {
public:
    tIntegerItem(tRange* range, int32_t from, int32_t to, uint8_t option);
    std::string GetAsString() const override;
    bool Test(int32_t value) const override;

    int32_t From;
    int32_t To;
    uint8_t Option;
};

// The items of a range, in text order; it owns them.
class tRangeItemCollection : public framework::tCollection {
public:
    tRangeItemCollection() : tCollection(10, 5) {}
    ~tRangeItemCollection() override { FreeAll(); }
    void FreeItem(void* item) override { delete static_cast<tRangeItem*>(item); }
    tRangeItem* Item(int index) const { return At<tRangeItem>(index); }

protected:
    framework::tStreamable* AsStreamable(void*) const override { return nullptr; }
};

class tRange {
public:
    static constexpr char Separator = ';';

    virtual ~tRange() = default;
    virtual void SetAsString(const std::string& Text);

    tRangeItemCollection Items;
};

// A range of integers written as "1-4;7;10-20(u)".
class tIntegerRange : public tRange {
public:
    void SetAsString(const std::string& Text) override;
    bool Contains(int32_t Value) const;

    // Digits of each number in item texts; -1: no leading zeros.
    int32_t DigitWidth = -1;
};

} // namespace devicelink
