// The count of what scripts hold: every value counts while it lives and gives its share back when
// it is freed, on whichever thread; a builder is refused before it makes what would not fit.
#include "core/ScriptMemory.hpp"
#include "core/Error.hpp"
#include "core/Value.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>
#include <string>

using core::ScriptMemory;
using core::Value;

namespace {

TEST(ScriptMemory, ValuesCountWhileTheyLiveAndGiveItBackWhenFreed) {
    struct Case {
        const char* what;
        std::function<Value()> make;
        std::size_t atLeast; // what the value really takes, about
    };
    const Case cases[] = {
        {"a string of 1 MiB", [] { return Value(std::string(1 << 20, 'x')); }, 1 << 20},
        {"an array of 100,000 numbers",
         [] {
             Value a = Value::array();
             for (int i = 0; i < 100000; ++i)
                 a.push(i);
             return a;
         },
         100000 * sizeof(Value)},
        {"an array of 100,000 one-letter strings",
         [] {
             Value a = Value::array();
             for (int i = 0; i < 100000; ++i)
                 a.push(Value(std::string(1, 'a' + i % 26)));
             return a;
         },
         100000 * (sizeof(Value) + sizeof(core::StringData))},
        {"100,000 empty arrays in one",
         [] {
             Value a = Value::array();
             for (int i = 0; i < 100000; ++i)
                 a.push(Value::array());
             return a;
         },
         100000 * sizeof(core::ArrayData)},
        {"a record of 10,000 fields with long names",
         [] {
             Value r = Value::object();
             for (int i = 0; i < 10000; ++i)
                 r.set("a field named at some length " + std::to_string(i), i);
             return r;
         },
         10000 * 2 * 32},
        {"a map of 10,000 numbers",
         [] {
             Value m = Value::map(Value::MapKeys::Int);
             for (int i = 0; i < 10000; ++i)
                 m.asMap().set(Value(i), Value(i));
             return m;
         },
         10000 * 2 * sizeof(Value)},
        {"arrays taken apart and put together",
         [] {
             Value a = Value::array();
             for (int i = 0; i < 10000; ++i)
                 a.push(i);
             auto& items = a.asArray().items;
             items.erase(items.begin(), items.begin() + 5000);
             items.insert(items.begin() + 10, 3000, Value(1));
             core::ArrayItems other(items);
             items.swap(other);
             items = std::move(other);
             items.resize(20000);
             return a;
         },
         20000 * sizeof(Value)},
    };
    for (const Case& c : cases) {
        const std::size_t start = ScriptMemory::usedBytes();
        {
            Value v = c.make();
            const std::size_t held = ScriptMemory::usedBytes() - start;
            EXPECT_GE(held, c.atLeast) << c.what;
            EXPECT_LT(held, 4 * c.atLeast + 4096) << c.what;
        }
        EXPECT_EQ(ScriptMemory::usedBytes(), start) << c.what;
    }
}

TEST(ScriptMemory, WhatAThreadMadeIsCountedOnceItEnds) {
    const std::size_t start = ScriptMemory::usedBytes();
    Value kept;
    // A small stack of its own: the C library keeps a finished thread's stack for the next thread
    // that asks for no more, and other tests measure theirs.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256u << 10);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      Value& out = *static_cast<Value*>(p);
                      out = Value::array();
                      for (int i = 0; i < 1000; ++i)
                          out.push(Value(std::string(100, 'x')));
                      Value dropped = Value(std::string(1 << 20, 'y'));
                      return nullptr;
                  },
                  &kept),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // Less than a counting step of the thread goes uncounted while it runs; all is counted once it
    // ended.
    EXPECT_GE(ScriptMemory::usedBytes(), start + 1000 * 100);
    EXPECT_LT(ScriptMemory::usedBytes(), start + (1 << 20));
    kept = Value();
    EXPECT_EQ(ScriptMemory::usedBytes(), start);
}

TEST(ScriptMemory, ABuilderPastTheBudgetIsRefusedBeforeItMakesAnything) {
    const std::size_t start = ScriptMemory::usedBytes();
    // 16 million commas would split into 16 million empty strings, some 1.3 GiB.
    const std::string commas(16 << 20, ',');
    try {
        core::ScriptText::split(commas, ",");
        ADD_FAILURE() << "the split was not refused";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
    EXPECT_EQ(ScriptMemory::usedBytes(), start);
    EXPECT_THROW(ScriptMemory::admit(ScriptMemory::budgetBytes), core::Error);
    EXPECT_THROW(core::ScriptText::admit(core::ScriptText::maxBytes + 1), core::Error);
    // What fits is made: the pieces, as split always gave them.
    EXPECT_EQ(core::ScriptText::split("a,,b", ",").toString(), "[a,,b]");
    EXPECT_EQ(core::ScriptText::split("h\xC3\xA9!", "").toString(), "[h,\xC3\xA9,!]");
    EXPECT_EQ(core::ScriptText::split("", ",").length(), 1);
    EXPECT_EQ(core::ScriptText::split("", "").length(), 0);
}

} // namespace
