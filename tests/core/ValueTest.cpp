/*
 * Checks the dynamic Value type: printing, conversion, equality, and its arrays, records, maps,
 * functions and object instances. Copying a Value that holds a container or an object shares what
 * it holds, so a change made through one handle shows through the others; deepCopy is the way to
 * separate them. Checked accessors throw core::Error on the wrong kind, while reading a missing
 * key or index gives null. The lifetime tests use small objects that count their own destruction,
 * which shows exactly when the last reference goes.
 */
#include "Error.hpp"
#include "Object.hpp"
#include "Reflect.hpp"
#include "Value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using core::Value;

namespace {

// Adds one to the caller's counter when it is deleted, which makes lifetimes visible to the tests.
// It keeps just the pointer, so the counter must outlive every reference to the object.
struct Probe : core::Object {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
    int hp = 3;
};

// A derived type with nothing of its own, used to test casts up and down the hierarchy.
struct Child : Probe {
    using Probe::Probe;
};

} // namespace

// Floats print with up to 15 significant digits, and a whole one shows no decimal point. Exponent
// form starts at 1e15 and at 0.00001, so 123456789012345 and 0.0001 are still written out. Strings
// inside arrays and records carry no quotes.
TEST(Value, PrintsEveryKindAsTheDataModelDoes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(-42), "-42"},
        {Value(1.0), "1"},
        {Value(50.0), "50"},
        {Value(1.05), "1.05"},
        {Value(0.4), "0.4"},
        {Value(0.83), "0.83"},
        {Value(0.1 + 0.2), "0.3"}, // 15 digits hide the binary drift
        {Value(0.0001), "0.0001"},
        {Value(0.00001), "1e-05"},
        {Value(123456789012345.0), "123456789012345"},
        {Value(1e15), "1e+15"},
        {Value(std::nan("")), "NaN"},
        {Value(inf), "Infinity"},
        {Value(-inf), "-Infinity"},
        {Value("plain"), "plain"},
        {Value::array({12, -5}), "[12,-5]"},
        {Value::array({"a", Value(), 1.5, Value::array({1})}), "[a,null,1.5,[1]]"},
        {Value::array(), "[]"},
        {Value::object({{"a", 1}, {"b", "x"}}), "{ a : 1, b : x }"},
        {Value::object(), "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.toString(), c.text) << c.text;
}

TEST(Value, IntegersWrapTo32Bits) {
    // 4294901760 - 4294967296 = -65536. Integers wrap like this, while floats turned into ints
    // stop at the limits.
    EXPECT_EQ(Value(0xFFFF0000u).asInt(), -65536);
    EXPECT_EQ(Value(0xFF000000u).asInt(), -16777216);
    EXPECT_EQ(Value(4294967295LL).asInt(), -1);
    // A size_t must give the integer kind, not a float, so container sizes can be stored directly.
    EXPECT_TRUE(Value(std::size_t{3}).isInt());
}

TEST(Value, FloatToIntSaturatesAndTruncatesTowardZero) {
    struct Case {
        double in;
        int out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {std::nan(""), 0},
        {1e20, 2147483647},
        {-1e20, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.in).toInt(), c.out) << c.in;
    EXPECT_EQ(Value("7").toInt(-1), -1); // not a number: the fallback
    EXPECT_EQ(Value(true).toInt(), 1);
}

TEST(Value, CheckedAccessorsRefuseTheWrongKind) {
    // Widening an int to a float is allowed; the other way is refused when asked through asInt,
    // even though toInt would truncate.
    EXPECT_EQ(Value(3).asFloat(), 3.0);
    try {
        (void)Value(3.5).asInt();
        // Reached only if asInt did not throw. FAIL returns from the test and throws nothing here,
        // so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid Cast");
    }
    EXPECT_THROW((void)Value().asString(), core::Error);
    EXPECT_THROW((void)Value(1).asArray(), core::Error);
}

// Ints and floats compare by numeric value and strings by content, but no other kinds convert to
// each other: "1" is not 1, and neither null nor false is 0. Records, like arrays, are equal only
// to themselves.
TEST(Value, EqualityFollowsTheDataModel) {
    Value arr = Value::array({1});
    Value rec = Value::object();
    struct Case {
        Value a, b;
        bool equal;
    } cases[] = {
        {Value(1), Value(1.0), true},
        {Value(1), Value(1.5), false},
        {Value("ab"), Value(std::string("ab")), true},
        {Value("1"), Value(1), false},
        {Value(), Value(), true},
        {Value(), Value(0), false},
        {Value(false), Value(0), false},
        {Value(std::nan("")), Value(std::nan("")), false},
        {arr, arr, true},
        {arr, Value::array({1}), false}, // arrays by identity
        {rec, rec, true},
        {rec, Value::object(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " vs " << c.b.toString();
    // Equal values must hash alike, or a hash lookup with 1.0 would miss an entry stored under 1.
    EXPECT_EQ(Value(1).hash(), Value(1.0).hash());
}

// False kinds are null, zero, NaN and the empty string. The text "0" and an empty array count as
// true.
TEST(Value, TruthinessOfEachKind) {
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(0).truthy());
    EXPECT_FALSE(Value(std::nan("")).truthy());
    EXPECT_FALSE(Value("").truthy());
    EXPECT_TRUE(Value("0").truthy());
    EXPECT_TRUE(Value::array().truthy());
    EXPECT_TRUE(Value(-1).truthy());
}

TEST(Value, WholeNumbersIncludeIntegralFloats) {
    EXPECT_TRUE(Value(3).isWholeNumber());
    EXPECT_TRUE(Value(3.0).isWholeNumber());
    EXPECT_FALSE(Value(3.5).isWholeNumber());
    // It has no fraction, but lies beyond the 32-bit int range, so it does not count as whole.
    EXPECT_FALSE(Value(1e12).isWholeNumber());
    EXPECT_FALSE(Value("3").isWholeNumber());
}

TEST(Value, RecordsKeepOrderUnknownKeysAndExplicitNulls) {
    Value rec = Value::object({{"song", "tutorial"}, {"player3", Value()}});
    rec.set("bpm", 100);
    rec.set("song", "bopeebo"); // replacing keeps the key's place
    EXPECT_EQ(rec.keys(), (std::vector<std::string>{"song", "player3", "bpm"}));
    EXPECT_TRUE(rec.has("player3"));
    EXPECT_TRUE(rec.get("player3").isNull());
    EXPECT_FALSE(rec.has("missing"));
    // get answers null both for a missing key and for a stored null; has is what tells them apart.
    EXPECT_TRUE(rec.get("missing").isNull());
    EXPECT_TRUE(rec.remove("player3"));
    EXPECT_FALSE(rec.remove("player3"));
    EXPECT_EQ(rec.keys(), (std::vector<std::string>{"song", "bpm"}));
}

TEST(Value, LargeRecordsStillFindAndRemoveEveryKey) {
    Value rec = Value::object();
    for (int i = 0; i < 40; ++i) rec.set("k" + std::to_string(i), i);
    EXPECT_EQ(rec.get("k33").asInt(), 33);
    EXPECT_TRUE(rec.remove("k5"));
    EXPECT_FALSE(rec.has("k5"));
    // This key comes after the removed one, so finding it shows that a removal does not upset the
    // lookup of later keys.
    EXPECT_EQ(rec.get("k39").asInt(), 39);
    EXPECT_EQ(rec.keys().front(), "k0");
    EXPECT_EQ(rec.length(), 39);
}

TEST(Value, ArraysAreSharedAndGrowWithNulls) {
    Value a = Value::array({1, "two"});
    Value b = a;
    b.push(3.5);
    EXPECT_EQ(a.length(), 3);
    EXPECT_TRUE(a.at(7).isNull());
    EXPECT_TRUE(a.at(-1).isNull());
    // Writing past the end fills the gap: the length was 3, so slots 3 and 4 become null and the
    // new length is 6. The reads at 7 and -1 above added nothing.
    a.setAt(5, true);
    EXPECT_EQ(b.length(), 6);
    EXPECT_TRUE(b.at(4).isNull());
    EXPECT_EQ(b.toString(), "[1,two,3.5,null,null,true]");
}

TEST(Value, TakingTheFirstElementMovesNoOtherAndLetsItGo) {
    int deaths = 0;
    Value queue = Value::array();
    for (int i = 0; i < 1000; ++i)
        queue.push(i == 0 ? Value(core::make<Probe>(&deaths)) : Value(i));
    auto& items = queue.asArray().items;
    // The address is taken before the erase. If the remaining elements were moved down, the front
    // would later be found at another address.
    const Value* second = &items[1];
    items.erase(items.begin());
    EXPECT_EQ(&items.front(), second) << "the rest stays where it was";
    // The array held the one reference to the Probe, so erasing it must destroy it at once and not
    // when the storage is next reused.
    EXPECT_EQ(deaths, 1) << "what was taken off is not held by its old slot";
    EXPECT_EQ(queue.length(), 999);
    EXPECT_EQ(queue.at(0), Value(1));
    // A script's shift() and unshift() at the front: an unshift after a shift moves nothing either.
    Value removed = core::Reflect::invoke(queue, "shift", core::Args());
    // The Probe is already gone, so shift takes the integer 1 and leaves 2 at the front.
    EXPECT_EQ(removed, Value(1));
    const Value* front = &items.front();
    Value back[] = {Value("back")};
    core::Reflect::invoke(queue, "unshift", back);
    // The new element went into the slot just before the old front, the one shift had freed, so
    // the old front still has its address.
    EXPECT_EQ(&items.front() + 1, front);
    EXPECT_EQ(queue.at(0), Value("back"));
    EXPECT_EQ(queue.at(1), Value(2));
}

TEST(Value, AnArrayUsedAsAQueueStaysInOrderAndCompact) {
    // Pushed at the back, taken from the front, read through a span: the order is the queue's
    // whatever the mix, and the storage does not grow with the number taken.
    Value queue = Value::array();
    // A reference into the queue's own storage: changes made through it show in queue, and the
    // other way round.
    auto& items = queue.asArray().items;
    int next = 0, expected = 0;
    for (int round = 0; round < 2000; ++round) {
        for (int k = 0; k < 3; ++k)
            items.push_back(Value(next++));
        // The rounds take 0, 1, 2, 3 and so on, so four rounds push 12 and take 6. After 2000
        // rounds, 6000 were pushed and 3000 taken.
        const int take = round % 4; // sometimes more than pushed, sometimes none
        for (int k = 0; k < take && !items.empty(); ++k) {
            ASSERT_EQ(items.front(), Value(expected)) << "round " << round;
            items.erase(items.begin());
            ++expected;
        }
        const core::Args view(items);
        // next counts what was pushed and expected what was taken, so their difference is the
        // number of live elements. The span must cover exactly those and none of the erased ones
        // before them.
        ASSERT_EQ(view.size(), static_cast<std::size_t>(next - expected));
        if (!view.empty()) {
            ASSERT_EQ(view.back(), Value(next - 1));
        }
        // Bounds the storage by what is live, not by what has passed through. The fixed 64 leaves
        // room for a short or empty queue.
        ASSERT_LE(items.capacity(), 4 * items.size() + 64) << "round " << round;
    }
    // Taking a run from the front (a splice), then one from the middle, then inserting.
    items.erase(items.begin(), items.begin() + 10);
    expected += 10;
    EXPECT_EQ(items.front(), Value(expected));
    items.erase(items.begin() + 1);
    // Erasing index 1 took out expected + 1, so the element after it moved into that place.
    EXPECT_EQ(items[1], Value(expected + 2));
    items.insert(items.begin() + 1, Value("mid"));
    items.insert(items.begin(), Value("first"));
    EXPECT_EQ(items[0], Value("first"));
    EXPECT_EQ(items[1], Value(expected));
    EXPECT_EQ(items[2], Value("mid"));
    // A copy holds only the live elements; clearing starts afresh.
    Value copy = queue.deepCopy();
    EXPECT_EQ(copy.length(), queue.length());
    EXPECT_EQ(copy.at(0), Value("first"));
    items.clear();
    EXPECT_EQ(queue.length(), 0);
    queue.push(7);
    EXPECT_EQ(queue.toString(), "[7]");
}

TEST(Value, MapsIterateInInsertionOrderPerKeyKind) {
    Value m = Value::map(Value::MapKeys::Int);
    auto& map = m.asMap();
    map.set(30, "c");
    map.set(10, "a");
    map.set(20, "b");
    // Removing a key and setting it again puts it at the end, unlike replacing a value in place:
    // the order becomes 30, 20, 10.
    map.remove(10);
    map.set(10, "a2");
    std::vector<int> order;
    for (const auto& [k, v] : map.entries()) order.push_back(k.asInt());
    EXPECT_EQ(order, (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(map.get(20).asString(), "b");
    EXPECT_TRUE(map.get("20").isNull()); // a string is never an int key
    // Looking up a key of the wrong kind just finds nothing, but storing one throws.
    EXPECT_THROW(map.set("x", 1), core::Error);

    Value byObject = Value::map(Value::MapKeys::Object);
    // Both keys are empty records, so they differ by identity alone. Comparing by content would
    // merge them into one entry.
    Value k1 = Value::object(), k2 = Value::object();
    byObject.asMap().set(k1, 1);
    byObject.asMap().set(k2, 2);
    EXPECT_EQ(byObject.asMap().get(k1).asInt(), 1);
    EXPECT_EQ(byObject.asMap().get(k2).asInt(), 2);

    // Without a key kind, a map takes string keys.
    Value byName = Value::map();
    byName.set("x", 1); // string maps answer the record helpers too
    EXPECT_EQ(byName.get("x").asInt(), 1);
    EXPECT_EQ(byName.toString(), "{x => 1}");
}

TEST(Value, DeepCopyIsIndependentAndKeepsSharing) {
    Value inner = Value::array({1, 2});
    Value rec = Value::object({{"list", inner}, {"again", inner}, {"name", "bf"}});
    Value copy = rec.deepCopy();
    copy.get("list").push(3);
    copy.set("name", "gf");
    EXPECT_EQ(inner.length(), 2);
    EXPECT_EQ(rec.get("name").asString(), "bf");
    EXPECT_EQ(copy.get("again").length(), 3); // both keys still share one array

    Value loop = Value::array();
    loop.push(loop); // cycles copy without recursing forever
    Value loopCopy = loop.deepCopy();
    // The copy's element must be the copy itself. Pointing back to the original would leave the
    // two tied together.
    EXPECT_TRUE(loopCopy.at(0) == loopCopy);
    EXPECT_FALSE(loopCopy == loop);
    loop.asArray().items.clear(); // break the cycle so it is freed
    loopCopy.asArray().items.clear();
}

TEST(Value, FunctionsCallWithArgumentListsAndOthersRefuse) {
    Value add = Value::function([](core::Args a) { return Value(a[0].asInt() + a[1].asInt()); }, "add");
    EXPECT_EQ(add({2, 3}).asInt(), 5);
    EXPECT_EQ(add.toString(), "<function add>");
    EXPECT_THROW(Value(3).call({}), core::Error);
    try {
        // Calling null has its own message, apart from the error for calling a value of some other
        // kind.
        Value().call({});
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), "Null Object Reference");
    }
}

TEST(Value, InstancesKeepObjectsAliveAndCastSafely) {
    int deaths = 0;
    {
        Value v;
        {
            core::Ref<Child> c = core::make<Child>(&deaths);
            v = Value(c);
            // One reference is held by c and one by v. When c goes out of scope, v alone keeps the
            // object alive.
            EXPECT_EQ(c->refCount(), 2);
        }
        EXPECT_EQ(deaths, 0);
        ASSERT_TRUE(v.isInstance());
        EXPECT_TRUE(v.instance<Probe>());
        EXPECT_EQ(v.instance<Probe>()->hp, 3);
        core::Ref<Probe> base = v.instance<Child>(); // upcast
        EXPECT_TRUE(core::cast<Child>(base));
        // Asking for an unrelated type gives an empty reference and does not throw, unlike the
        // checked accessors.
        EXPECT_FALSE(v.instance<core::Callable>());
    }
    EXPECT_EQ(deaths, 1);
    // Wrapping an empty reference gives a plain null, not an instance that holds nothing.
    EXPECT_TRUE(Value(core::Ref<Probe>()).isNull());
}

// destroy() and deletion are separate steps. Destroying makes alive() false while the memory stays
// valid for those still holding it; deletion comes when the last strong reference goes, and only
// then does lock() come back empty.
TEST(Object, WeakRefsSeeDestroyAndDeletion) {
    int deaths = 0;
    core::Ref<Probe> p = core::make<Probe>(&deaths);
    core::WeakRef<Probe> weak(p);
    EXPECT_TRUE(weak.alive());
    p->destroy();
    EXPECT_FALSE(weak.alive());        // destroyed: holders stop using it
    EXPECT_EQ(weak.get(), p.get());    // but it is still there and safe to touch
    EXPECT_EQ(weak.lock()->hp, 3);
    // The reference from lock() above was a temporary and is already gone, so p is the last one.
    p = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
}

TEST(Object, RefFromThisSharesTheOneCount) {
    int deaths = 0;
    core::Ref<Probe> a = core::make<Probe>(&deaths);
    // The count lives in the object, so a reference made from a raw pointer joins it. A second,
    // separate count would delete the object twice.
    core::Ref<Probe> b = core::refOf(a.get());
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_TRUE(a == b);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(deaths, 1);
}
