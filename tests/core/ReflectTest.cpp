/*
 * Registers a small class family and two enums by name, then reads, writes, calls and constructs
 * them through Reflect, Type and Std and checks the C++ objects behind the values. The
 * registrations stand at namespace scope, and the tests find them again by their registered names.
 * Instance tests mostly start from strumValue, which makes a new object each time, while errorOf
 * turns a thrown core::Error into text to compare. Reads are lenient and give null for unknown
 * names, whereas writes raise errors unless the target is null. The statics of Thing are shared by
 * the whole run and keep what a test writes to them.
 */
#include "Reflect.hpp"
#include "Std.hpp"

#include <gtest/gtest.h>

using core::Reflect;
using core::Type;
using core::Value;

namespace reflecttest {

// GO stands fourth both here and in the registration below, which is why the enum test expects
// index 3 for it.
enum class Countdown { THREE, TWO, ONE, GO, START };

// A small sprite-like family: a base with a plain field, a property whose
// setter has a visible effect, methods and statics; a subclass adds its own.
class Thing : public core::Object {
public:
    Thing() = default;
    Thing(float x, float y) : x(x), y(y) {}

    float x = 0;
    float y = 0;
    int hits = 0;
    bool visible = true;
    std::string name = "thing";
    Countdown tick = Countdown::THREE;
    std::vector<int> lanes;
    core::Ref<Thing> target;
    // Counts the calls of set_health, so a test can tell a write that went through the setter from
    // one that stored the number directly.
    int setterRuns = 0;

    double get_health() const { return health_; }
    // Returns what was stored, not what was passed: 5.0 is kept and returned as 2. Only the upper
    // end is limited.
    double set_health(double v) {
        ++setterRuns;
        health_ = v > 2 ? 2 : v; // clamped, as the play state's health is
        return health_;
    }
    // Adds to the running total and returns that total, so add(2, 3) gives 5 on a new object and
    // 10 when called again.
    int add(int a, int b) { return hits += a + b; }
    std::string describe() const { return name + "@" + std::to_string(static_cast<int>(x)); }
    void hit() { ++hits; }

    // A plain mutable static in C++; it is the ReadOnly flag in the registration that makes a
    // reflected write fail.
    static bool isPixelStage;
    static int score;
    static std::string getSavePath() { return "brimvale/save"; }
    static int twice(int v) { return v * 2; }

private:
    double health_ = 1;
};

bool Thing::isPixelStage = true;
int Thing::score = 0;

class Strum : public Thing {
public:
    Strum(float x, float y, int data, int player) : Thing(x, y), noteData(data), player(player) {}
    int noteData;
    // Filled from the fourth constructor argument but not registered, so the list of data fields
    // has no entry for it.
    int player;
    std::string texture;
    std::string get_texture() const { return texture; }
    // Puts the folder in front of whatever it gets, so it expects the bare name: "pixel" is stored
    // as "noteSkins/pixel", and passing that result back in would add the folder twice.
    void set_texture(const std::string& t) { texture = "noteSkins/" + t; }
    // Leaves a trace of both arguments in lastAnim: the name alone, or the name with "!" when
    // force is true.
    void playAnim(const std::string& anim, bool force) { lastAnim = anim + (force ? "!" : ""); }
    std::string lastAnim;
};

// Not registered itself: reflection answers with its nearest registered base.
class PlainStrum : public Strum {
public:
    PlainStrum() : Strum(0, 0, 0, 0) {}
};

// C++ keeps no enumerator names at run time, so each one is spelled out as text. A new enumerator
// needs its own entry here before a lookup by name can find it.
REFLECT_ENUM(Countdown, "backend.Countdown")
    .value("THREE", Countdown::THREE)
    .value("TWO", Countdown::TWO)
    .value("ONE", Countdown::ONE)
    .value("GO", Countdown::GO)
    .value("START", Countdown::START);

// An empty type that only gives the registration something to attach to. None is declared with no
// parameters and Some with one, and createEnum gives null for Some when that one is left out.
struct OptionTag {};
REFLECT_ENUM(OptionTag, "test.Option").constructor("None", 0).constructor("Some", 1);

// The 0 given to ctor makes both arguments optional, so a Thing can be created from an empty list.
// The order of the fields and properties matters, because the data field test compares it. The
// label property has a getter and no setter, which makes it read-only, and count takes the raw
// argument list instead of typed parameters, so it can report how many were passed.
REFLECT(Thing, "test.Thing")
    .ctor<float, float>(0)
    .field("x", &Thing::x)
    .field("y", &Thing::y)
    .field("hits", &Thing::hits)
    .field("visible", &Thing::visible)
    .field("name", &Thing::name)
    .field("tick", &Thing::tick)
    .field("lanes", &Thing::lanes)
    .field("target", &Thing::target)
    .field("setterRuns", &Thing::setterRuns, core::ReadOnly)
    .property("health", &Thing::get_health, &Thing::set_health)
    .property("label", [](Thing& t) { return t.name + "!"; })
    .method("add", &Thing::add)
    .method("describe", &Thing::describe)
    .method("hit", &Thing::hit)
    .method("count", [](Thing&, core::Args args) { return Value(static_cast<int>(args.size())); })
    .staticField("isPixelStage", &Thing::isPixelStage, core::ReadOnly)
    .staticField("score", &Thing::score)
    .staticMethod("getSavePath", &Thing::getSavePath)
    .staticMethod("twice", &Thing::twice)
    .constant("MAX", 4);

// Naming Thing as the base is what makes x, name, add and the others reachable on a Strum. The
// describe entry here wins over the inherited one, although the C++ method is neither virtual nor
// redefined. With no number given to ctor, two arguments are too few and creation gives null.
REFLECT(Strum, "test.Strum", Thing)
    .ctor<float, float, int, int>()
    .field("noteData", &Strum::noteData)
    .property("texture", &Strum::get_texture, &Strum::set_texture)
    .method("playAnim", &Strum::playAnim)
    .method("describe", [](Strum& s) { return "strum " + std::to_string(s.noteData); });

} // namespace reflecttest

using reflecttest::Countdown;
using reflecttest::Strum;
using reflecttest::Thing;

namespace {

// Creates the object by name, so the arguments pass through the same conversion a script's would.
// By default x is 10 and noteData is 2, and later checks such as "strum 2" depend on these; y is
// fixed at 20 and player at 1.
Value strumValue(float x = 10, int data = 2) {
    Value cls = Type::resolveClass("test.Strum");
    Value args[] = {x, 20.0, data, 1};
    return Type::createInstance(cls, args);
}

// Gives back a marker text when nothing is thrown, so a missing error shows up as a readable
// mismatch. Exceptions of other types are not caught and fail the test.
std::string errorOf(auto&& fn) {
    try {
        fn();
    } catch (const core::Error& e) {
        return e.message();
    }
    return "(no error)";
}

} // namespace

TEST(Reflect, ReadsFieldsPropertiesAndInheritedMembersByName) {
    Value s = strumValue();
    ASSERT_TRUE(s.isInstance());
    // The field is a float and the expected value an int, so this also needs numbers to compare
    // equal across the two kinds.
    EXPECT_EQ(Reflect::getProperty(s, "x"), Value(10));
    EXPECT_EQ(Reflect::getProperty(s, "noteData").asInt(), 2);
    EXPECT_EQ(Reflect::getProperty(s, "name").asString(), "thing");
    EXPECT_EQ(Reflect::getProperty(s, "health").asFloat(), 1.0);
    // Thing has no member of this name; the getter lambda in the registration builds the text from
    // name.
    EXPECT_EQ(Reflect::getProperty(s, "label").asString(), "thing!");
    EXPECT_EQ(Reflect::getProperty(s, "tick"), Type::createEnum(Type::resolveEnum("backend.Countdown"), "THREE"));
}

// A number has no members either and also reads as null, yet writing to one raises an error, as
// the bad writes test shows.
TEST(Reflect, UnknownNamesAndNullReadAsNull) {
    Value s = strumValue();
    EXPECT_TRUE(Reflect::getProperty(s, "nope").isNull());
    EXPECT_TRUE(Reflect::getProperty(Value(), "x").isNull());
    EXPECT_TRUE(Reflect::getProperty(Value(3), "x").isNull());
    EXPECT_TRUE(Reflect::getProperty(Type::resolveClass("test.Thing"), "nope").isNull());
    Reflect::setProperty(Value(), "x", 5); // a write on null does nothing
}

TEST(Reflect, WritesGoThroughSettersAndConvertNumbers) {
    Value s = strumValue();
    Reflect::setProperty(s, "health", 5.0);
    // The reference points into the object that s holds, so s has to stay alive while strum is
    // used.
    Strum& strum = *s.instance<Strum>();
    // One write must run the setter exactly once, and the value read back is the clamped 2, not 5.
    EXPECT_EQ(strum.setterRuns, 1);
    EXPECT_EQ(Reflect::getProperty(s, "health").asFloat(), 2.0);
    Reflect::setProperty(s, "texture", "pixel");
    EXPECT_EQ(strum.texture, "noteSkins/pixel");
    Reflect::setProperty(s, "hits", 7.9); // an int field takes a float truncated
    EXPECT_EQ(strum.hits, 7);
    Reflect::setProperty(s, "x", 3); // a float field takes an int
    EXPECT_EQ(strum.x, 3.0f);
    Reflect::setProperty(s, "lanes", Value::array({0, 3}));
    EXPECT_EQ(strum.lanes, (std::vector<int>{0, 3}));
    Reflect::setProperty(s, "tick", Reflect::getProperty(Type::resolveEnum("backend.Countdown"), "GO"));
    EXPECT_EQ(strum.tick, Countdown::GO);
    Value other = strumValue(99);
    Reflect::setProperty(s, "target", other);
    // Compares addresses: the field must refer to the very object that was assigned, not to a copy
    // with equal contents.
    EXPECT_EQ(strum.target.get(), other.instance<Thing>().get());
    EXPECT_EQ(Reflect::getProperty(Reflect::getProperty(s, "target"), "x").asFloat(), 99.0);
}

// Covers each reason for a refusal: a name that is not registered, a property without a setter, a
// field flagged ReadOnly, a value of the wrong type for a bool or an object reference, and a
// target that has no fields.
TEST(Reflect, BadWritesRaiseErrorsScriptsCanShow) {
    Value s = strumValue();
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(s, "foo", 1); }), "Invalid field: foo");
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(s, "label", "x"); }), "Cannot write read-only field: label");
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(s, "setterRuns", 3); }), "Cannot write read-only field: setterRuns");
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(s, "visible", "yes"); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(s, "target", 3); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(Value(3), "x", 1); }), "Invalid field: x");
}

TEST(Reflect, MethodsComeBackBoundAndCallByName) {
    Value s = strumValue();
    // The function read here already carries its object, so the call below passes only the two
    // numbers; hits starts at 0 and ends at 5.
    Value add = Reflect::getProperty(s, "add");
    ASSERT_TRUE(Reflect::isFunction(add));
    EXPECT_EQ(add({2, 3}).asInt(), 5);
    Value one[] = {Value("confirm"), Value(true)};
    // callMethod takes the function value itself, while invoke further down looks the method up by
    // its name.
    Reflect::callMethod(s, Reflect::getProperty(s, "playAnim"), one);
    EXPECT_EQ(s.instance<Strum>()->lastAnim, "confirm!");
    Value missing[] = {Value("static")}; // an omitted argument takes its type's default
    Reflect::invoke(s, "playAnim", missing);
    EXPECT_EQ(s.instance<Strum>()->lastAnim, "static");
    EXPECT_EQ(Reflect::invoke(s, "describe", {}).asString(), "strum 2"); // the subclass's override
    // The array still holds two values, and count sees them as passed.
    EXPECT_EQ(Reflect::invoke(s, "count", one).asInt(), 2);
    // The property x holds a number and cannot be called, and an unknown method name throws as
    // well instead of giving null.
    EXPECT_THROW(Reflect::callMethod(s, Reflect::getProperty(s, "x"), {}), core::Error);
    EXPECT_THROW(Reflect::invoke(s, "nothing", {}), core::Error);
}

// Once the inner block ends, the bound method is the only strong owner left. Clearing it must
// release the object, which the weak reference observes without keeping it alive itself.
TEST(Reflect, BoundMethodKeepsItsObjectAlive) {
    Value hit;
    core::WeakRef<Thing> weak;
    {
        Value s = strumValue();
        weak = core::WeakRef<Thing>(s.instance<Thing>());
        hit = Reflect::getProperty(s, "hit");
    }
    ASSERT_FALSE(weak.expired());
    hit.call({});
    EXPECT_EQ(weak.get()->hits, 1);
    hit = Value();
    EXPECT_TRUE(weak.expired());
}

TEST(Reflect, StaticsReadWriteAndRespectReadOnly) {
    Value cls = Type::resolveClass("test.Thing");
    ASSERT_TRUE(cls.isClass());
    EXPECT_EQ(Reflect::getProperty(cls, "isPixelStage"), Value(true));
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(cls, "isPixelStage", false); }),
              "Cannot write read-only field: isPixelStage");
    // Besides raising the error, a refused write must leave the variable as it was.
    EXPECT_TRUE(Thing::isPixelStage);
    Reflect::setProperty(cls, "score", 350);
    // The new score stays for the rest of the run, so a test that depends on this static has to
    // set it first.
    EXPECT_EQ(Thing::score, 350);
    EXPECT_EQ(Reflect::getProperty(cls, "MAX").asInt(), 4);
    EXPECT_EQ(Reflect::getProperty(cls, "getSavePath").call({}).asString(), "brimvale/save");
    Value seven[] = {Value(7)};
    EXPECT_EQ(Reflect::invoke(cls, "twice", seven).asInt(), 14);
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(cls, "nope", 1); }), "Invalid field: nope");
}

// Records, arrays and strings answer the same calls as instances. A record also accepts a new key,
// where an instance raises "Invalid field".
TEST(Reflect, RecordsAnswerTheSameCalls) {
    Value rec = Value::object({{"a", 1}});
    Reflect::setField(rec, "b", 2);
    EXPECT_EQ(Reflect::field(rec, "b").asInt(), 2);
    EXPECT_TRUE(Reflect::hasField(rec, "a"));
    EXPECT_FALSE(Reflect::hasField(rec, "z"));
    EXPECT_EQ(Reflect::fields(rec), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Reflect::deleteField(rec, "a"));
    EXPECT_EQ(Reflect::getProperty(Value::array({1, 2, 3}), "length").asInt(), 3);
    // Each of the two letters takes two bytes in UTF-8, so a length of 2 shows that characters are
    // counted.
    EXPECT_EQ(Reflect::getProperty(Value("šž"), "length").asInt(), 2);
}

TEST(Reflect, RecordKeysCopyOntoAnInstance) {
    Value s = strumValue();
    Reflect::copyFields(Value::object({{"name", "week1"}, {"hits", 4}}), s);
    EXPECT_EQ(s.instance<Thing>()->name, "week1");
    EXPECT_EQ(s.instance<Thing>()->hits, 4);
}

// The nine fields of Thing come first, then its two properties, then what Strum adds. Methods,
// statics and constants do not appear, and listing the fields of an instance gives the same names.
TEST(Reflect, DataFieldsListInDeclarationOrderBaseFirst) {
    const core::ClassInfo* strum = core::ClassInfo::find("test.Strum");
    ASSERT_NE(strum, nullptr);
    std::vector<std::string> names;
    for (const core::Member* m : strum->dataFields()) names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "hits", "visible", "name", "tick", "lanes", "target",
                                               "setterRuns", "health", "label", "noteData", "texture"}));
    EXPECT_EQ(Reflect::fields(strumValue()), names);
}

// Arguments that do not fit, or a null class, give a null value and not an exception, so the
// caller has to check the result.
TEST(Type, CreatesInstancesOnlyWhenArgumentsFit) {
    Value strum = Type::resolveClass("test.Strum");
    Value thing = Type::resolveClass("test.Thing");
    Value twoArgs[] = {Value(1), Value(2)};
    Value badArgs[] = {Value("a"), Value(2), Value(3), Value(4)};
    EXPECT_TRUE(Type::createInstance(strum, twoArgs).isNull()); // too few
    EXPECT_TRUE(Type::createInstance(strum, badArgs).isNull()); // wrong type
    EXPECT_TRUE(Type::createInstance(Value(), twoArgs).isNull());
    EXPECT_TRUE(Type::createInstance(thing, {}).instance<Thing>()); // optional arguments
    EXPECT_EQ(Type::createInstance(thing, twoArgs).instance<Thing>()->y, 2.0f);
    EXPECT_TRUE(Type::resolveClass("test.Nope").isNull());
}

TEST(Type, ClassesByNameAndFromInstances) {
    Value s = strumValue();
    EXPECT_EQ(Type::getClassName(Type::getClass(s)), "test.Strum");
    EXPECT_EQ(Type::getClassName(Type::getSuperClass(Type::getClass(s))), "test.Thing");
    // PlainStrum is not registered, so its class name and its members both come from Strum;
    // noteData is 0 because its constructor passes zeros.
    Value plain(core::make<reflecttest::PlainStrum>());
    EXPECT_EQ(Type::getClassName(Type::getClass(plain)), "test.Strum");
    EXPECT_EQ(Reflect::getProperty(plain, "noteData").asInt(), 0);
    EXPECT_EQ(s.toString(), "test.Strum");
}

TEST(Std, IsOfTypeCountsSubclassesAndBasicTypes) {
    Value s = strumValue();
    Value thing = Type::resolveClass("test.Thing");
    Value strum = Type::resolveClass("test.Strum");
    Value thingOnly = Type::createInstance(thing, {});
    // Wraps a basic type in a Value, so that it can stand in the same table column as the
    // registered classes.
    auto basic = [](const char* n) { return Value(core::Std::basicType(n)); };
    // An int also counts as a Float, but 1.5 is not an Int. Null is no instance of a class, and a
    // base object is not an instance of its subclass.
    struct Case {
        Value v, type;
        bool is;
    } cases[] = {
        {s, thing, true},
        {s, strum, true},
        {thingOnly, strum, false},
        {Value(), thing, false},
        {Value(1), basic("Int"), true},
        {Value(1), basic("Float"), true},
        {Value(1.5), basic("Int"), false},
        {Value(true), basic("Bool"), true},
        {Value("s"), basic("String"), true},
        {Value::array(), basic("Array"), true},
        {Value::object(), basic("Array"), false},
        {Value(2), Type::resolveClass("Dynamic"), true},
    };
    for (const Case& c : cases) EXPECT_EQ(core::Std::isOfType(c.v, c.type), c.is) << c.v.toString();
}

TEST(Enum, ValuesCompareAndReportTheirConstructor) {
    Value countdown = Type::resolveEnum("backend.Countdown");
    ASSERT_TRUE(countdown.isEnumType());
    Value go = Reflect::getProperty(countdown, "GO");
    EXPECT_EQ(Type::enumIndex(go), 3);
    EXPECT_EQ(Type::enumConstructor(go), "GO");
    EXPECT_EQ(go.toString(), "GO");
    EXPECT_TRUE(go == Type::createEnumIndex(countdown, 3));
    EXPECT_FALSE(go == Reflect::getProperty(countdown, "ONE"));
    EXPECT_EQ(Type::getEnumName(Type::getEnum(go)), "backend.Countdown");
    EXPECT_TRUE(core::Std::isOfType(go, countdown));
    EXPECT_TRUE(Reflect::getProperty(countdown, "LATER").isNull());
    EXPECT_EQ(core::Convert<Countdown>::to(Countdown::START), Reflect::getProperty(countdown, "START"));

    Value option = Type::resolveEnum("test.Option");
    // A constructor with a parameter reads as a function, and calling it with 5 makes the enum
    // value. Two such values are equal only if their parameters are too, so Some(5) differs from
    // Some(6).
    Value some = Reflect::getProperty(option, "Some")({5});
    EXPECT_EQ(some.toString(), "Some(5)");
    EXPECT_TRUE(some == Type::createEnum(option, "Some", std::vector<Value>{5}));
    EXPECT_FALSE(some == Type::createEnum(option, "Some", std::vector<Value>{6}));
    EXPECT_EQ(Type::enumParameters(some).toString(), "[5]");
    EXPECT_TRUE(Type::createEnum(option, "Some").isNull()); // parameter count must match
}

TEST(Convert, CallbacksCrossBothWays) {
    int seen = 0;
    std::function<void(int)> cpp = [&](int v) { seen = v; };
    Value asValue = core::Convert<std::function<void(int)>>::to(cpp);
    // The C++ callback takes an int, so 4.7 arrives as 4, cut and not rounded.
    asValue({4.7});
    EXPECT_EQ(seen, 4);
    Value scripted = Value::function([](core::Args a) { return Value(a[0].asInt() * 10); });
    // The other direction: the C++ side calls the script function with 3 and gets its result back
    // as the int 30.
    auto back = core::Convert<std::function<int(int)>>::from(scripted);
    EXPECT_EQ(back(3), 30);
}

TEST(Reflect, ScriptOnlyRegistrationsSurviveTheLink) {
    // Nothing in C++ refers to Math's file; only whole-archive linking keeps it.
    Value math = Type::resolveClass("Math");
    ASSERT_TRUE(math.isClass());
    Value half[] = {Value(2.5)};
    Value negHalf[] = {Value(-2.5)};
    EXPECT_EQ(Reflect::invoke(math, "round", half), Value(3));
    EXPECT_EQ(Reflect::invoke(math, "round", negHalf), Value(-2)); // halves go up
    EXPECT_TRUE(Reflect::invoke(math, "floor", half).isInt());

    Value stdCls = Type::resolveClass("Std");
    // Text without digits gives null, not zero, and the prefix in "0x10" makes it read as
    // hexadecimal, 16.
    Value noDigits[] = {Value("abc")};
    Value hex[] = {Value("0x10")};
    EXPECT_TRUE(Reflect::invoke(stdCls, "parseInt", noDigits).isNull());
    EXPECT_EQ(Reflect::invoke(stdCls, "parseInt", hex), Value(16));

    Value type = Type::resolveClass("Type");
    // Here createInstance is itself called by name, with the class first and the constructor
    // arguments in one array, so 2 ends up in y.
    Value createArgs[] = {Type::resolveClass("test.Thing"), Value::array({1, 2})};
    Value made = Reflect::invoke(type, "createInstance", createArgs);
    EXPECT_EQ(Reflect::getProperty(made, "y"), Value(2));
}
