/*
 * Keeps the tables of classes and enums that scripts reach by name, and uses them to read, write,
 * list, call and construct through a Value. Registration fills ClassInfo and EnumInfo objects,
 * which enter themselves in one shared Registry; a change to a class's names, base or members
 * bumps a version, and each class rebuilds its flattened member table at the next lookup. Reflect
 * and Type switch on the kind of the Value and go from there to those tables. Function values made
 * here hold plain pointers to table entries, so entries must stay in place while such values live.
 */
#include "Reflect.hpp"

#include "BuiltinMembers.hpp"
#include "Std.hpp"

#include <algorithm>
#include <typeindex>

namespace core {

namespace {

// The registry is made on first use, so registrations running before main
// (in any order) find it ready.
struct Registry {
    // Holds aliases as well as names, so one class can sit under several keys; code that walks
    // this map must expect repeats.
    NameMap<const ClassInfo*> classes;
    NameMap<const EnumInfo*> enums;
    // Filled by ClassInfo::setName with the exact C++ type of each named class.
    std::unordered_map<std::type_index, const ClassInfo*> byType;
    // The class answer for each dynamic C++ type seen, exact or nearest base.
    std::unordered_map<const std::type_info*, const ClassInfo*> typeCache;
    // Compared with each class's flatVersion_ to tell whether its flattened tables are out of
    // date.
    unsigned version = 1;

    // Must follow every edit to class names, bases or instance members. Without it flatten would
    // keep serving old members and forType old answers.
    void changed() {
        ++version;
        typeCache.clear();
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Counts the class itself, so a class without a super has depth 1 and null has depth 0. forType
// relies on this when it starts its best depth at 0.
int depthOf(const ClassInfo* c) {
    int d = 0;
    for (; c; c = c->superClass()) ++d;
    return d;
}

// A method fetched by name, bound to its object.
class BoundMethod final : public Callable {
public:
    // The Ref keeps the object alive for as long as a script holds the fetched method. The member
    // is not owned and must outlive this callable.
    BoundMethod(Ref<Object> self, const Member* m) : self_(std::move(self)), m_(m) {}
    Value call(Args args) override { return m_->call(*self_, args); }
    std::string name() const override { return m_->name; }

private:
    Ref<Object> self_;
    const Member* m_;
};

// Throws in every case, so callers go on to use the member pointer right after their null check.
[[noreturn]] void invalidField(std::string_view name) { throw Error("Invalid field: " + std::string(name)); }
[[noreturn]] void readOnlyField(std::string_view name) {
    throw Error("Cannot write read-only field: " + std::string(name));
}

// A plain static is read now, while a method is wrapped in a function value. The wrapper captures
// the address of the table entry, not a copy, so the entry must not move or go away.
Value staticAsValue(const StaticMember& s) {
    if (!s.isMethod) return s.get();
    const StaticMember* sp = &s;
    return Value::function([sp](Args args) { return sp->call(args); }, s.name);
}

} // namespace

namespace detail {
void invalidCast() { throw Error(Error::InvalidCast); }
std::int32_t saturatingInt(double d) noexcept { return Std::int_(d); }
} // namespace detail

// ---- ClassInfo -----------------------------------------------------------------

void ClassInfo::setName(std::string name) {
    Registry& r = registry();
    // On a rename the old key has to go first, or find would still answer to it. Aliases are
    // separate keys and stay.
    if (!name_.empty()) r.classes.erase(name_);
    name_ = std::move(name);
    r.classes[name_] = this;
    r.byType[std::type_index(*type_)] = this;
    r.changed();
}

void ClassInfo::addAlias(std::string alias) {
    Registry& r = registry();
    // A key already in the table is taken over by this class; name() is not affected.
    r.classes[std::move(alias)] = this;
    r.changed();
}

void ClassInfo::setSuper(const ClassInfo* super) noexcept {
    super_ = super;
    registry().changed();
}

Member& ClassInfo::addMember(Member m) {
    // The owner is set here, whatever the caller put in the member.
    m.owner = this;
    own_.push_back(std::move(m));
    registry().changed();
    return own_.back();
}

StaticMember& ClassInfo::addStatic(StaticMember m) {
    statics_.push_back(std::move(m));
    // The index stores the address of the new entry, so statics_ must not move its elements as it
    // grows. The registry version is left alone because statics are not inherited and take no part
    // in flatten.
    staticIndex_[statics_.back().name] = &statics_.back();
    return statics_.back();
}

bool ClassInfo::isSubclassOf(const ClassInfo* base) const noexcept {
    // The walk starts at the class itself, so a class counts as a subclass of itself. A null base
    // gives false.
    for (const ClassInfo* c = this; c; c = c->super_)
        if (c == base) return true;
    return false;
}

// Builds the member table of this class with everything it inherits. The work is put off until a
// lookup needs it, so bases and members can be registered in any order before that.
void ClassInfo::flatten() const {
    if (flatVersion_ == registry().version) return;
    flat_.clear();
    flatOrder_.clear();
    flatData_.clear();
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->super_) chain.push_back(c);
    // Bases must come before derived classes for overrides to win. With a base holding a and b,
    // and a derived class holding its own a plus c, the order is the derived a, then b, then c.
    std::reverse(chain.begin(), chain.end());
    for (const ClassInfo* c : chain) {
        for (const Member& m : c->own_) {
            auto it = flat_.find(m.name);
            if (it != flat_.end()) {
                // An override keeps the place of the member it replaces.
                std::replace(flatOrder_.begin(), flatOrder_.end(), it->second, &m);
                std::replace(flatData_.begin(), flatData_.end(), it->second, &m);
                it->second = &m;
                continue;
            }
            // The tables point into each class's own_ list rather than copying members, and
            // addMember bumps the version so they are collected again after that list grows.
            flat_.emplace(m.name, &m);
            flatOrder_.push_back(&m);
            if (m.isData()) flatData_.push_back(&m);
        }
    }
    // Recorded last, once all three tables match the registry.
    flatVersion_ = registry().version;
}

const Member* ClassInfo::member(std::string_view name) const {
    flatten();
    auto it = flat_.find(name);
    return it == flat_.end() ? nullptr : it->second;
}

const std::vector<const Member*>& ClassInfo::dataFields() const {
    flatten();
    return flatData_;
}

const std::vector<const Member*>& ClassInfo::members() const {
    flatten();
    return flatOrder_;
}

const StaticMember* ClassInfo::staticMember(std::string_view name) const {
    // Looks at this class only; statics of a super class are not found through a subclass.
    auto it = staticIndex_.find(name);
    return it == staticIndex_.end() ? nullptr : it->second;
}

Value ClassInfo::construct(Args args) const {
    for (const Factory& f : ctors_) {
        Value v = f(args);
        // A null result means the factory did not take these arguments, and the next one is tried.
        // The first non-null value wins, so the order of ctors_ decides between factories that
        // accept the same arguments.
        if (!v.isNull()) return v;
    }
    return {};
}

const ClassInfo* ClassInfo::find(std::string_view dottedPath) {
    const Registry& r = registry();
    auto it = r.classes.find(dottedPath);
    return it == r.classes.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassInfo::all() {
    std::vector<const ClassInfo*> out;
    for (const auto& [name, c] : registry().classes)
        if (name == c->name()) out.push_back(c); // each class once, aliases left out
    // Sorting by name makes the result independent of the order in which the map is walked.
    std::sort(out.begin(), out.end(), [](const ClassInfo* a, const ClassInfo* b) { return a->name() < b->name(); });
    return out;
}

// Finds the class for a C++ type: first from the cache, then by exact type, then by testing the
// sample object against each named class. The sample is only needed for that last step.
const ClassInfo* ClassInfo::forType(const std::type_info& type, const Object* sample) {
    Registry& r = registry();
    auto cached = r.typeCache.find(&type);
    if (cached != r.typeCache.end()) return cached->second;
    const ClassInfo* best = nullptr;
    auto exact = r.byType.find(std::type_index(type));
    if (exact != r.byType.end() && exact->second->registered()) {
        best = exact->second;
    } else if (sample) {
        // Not registered itself: answer with its deepest registered base.
        int bestDepth = 0;
        for (const auto& [name, c] : r.classes) {
            // An object of an unregistered type can be an instance of several registered classes.
            // If these are a root at depth 1 and its subclass at depth 2, the subclass is chosen.
            // A class met again under an alias has the same depth and changes nothing.
            if (!c->isInstance(sample)) continue;
            int d = depthOf(c);
            if (d > bestDepth) best = c, bestDepth = d;
        }
    }
    // A null answer is cached too, so a type with no match does not walk all classes again until
    // the next registry change clears the cache.
    r.typeCache.emplace(&type, best);
    return best;
}

// ---- EnumInfo ------------------------------------------------------------------

void EnumInfo::setName(std::string name) {
    Registry& r = registry();
    if (!name_.empty()) r.enums.erase(name_);
    name_ = std::move(name);
    // No version bump is needed, since neither flattened members nor cached types depend on enums.
    r.enums[name_] = this;
}

void EnumInfo::addConstructor(std::string name, int paramCount, long long cppValue) {
    ctors_.push_back({std::move(name), paramCount, cppValue});
}

int EnumInfo::indexOf(std::string_view ctorName) const noexcept {
    for (std::size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].name == ctorName) return static_cast<int>(i);
    return -1;
}

int EnumInfo::indexOfCppValue(long long v) const noexcept {
    // When several constructors share a C++ value, the first one added is returned.
    for (std::size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].cppValue == v) return static_cast<int>(i);
    return -1;
}

Value EnumInfo::value(int index) const {
    // A constructor that takes parameters gives null here, because its value cannot be made
    // without them; create is the way to build it.
    if (index < 0 || index >= static_cast<int>(ctors_.size()) || ctors_[index].paramCount != 0) return {};
    return Value::enumValue(this, index);
}

Value EnumInfo::create(int index, std::vector<Value> params) const {
    if (index < 0 || index >= static_cast<int>(ctors_.size())) return {};
    // The count must match exactly: a constructor with two parameters gives null for one or three.
    if (static_cast<int>(params.size()) != ctors_[index].paramCount) return {};
    return Value::enumValue(this, index, std::move(params));
}

const EnumInfo* EnumInfo::find(std::string_view dottedPath) {
    const Registry& r = registry();
    auto it = r.enums.find(dottedPath);
    return it == r.enums.end() ? nullptr : it->second;
}

// ---- Reflect -------------------------------------------------------------------

Value Reflect::getProperty(const Value& o, std::string_view name) {
    switch (o.kind()) {
    case Value::Kind::Instance: {
        Object* obj = o.asInstance();
        const ClassInfo* cls = obj->classInfo();
        const Member* m = cls ? cls->member(name) : nullptr;
        // Reading an unknown member gives null, while setProperty and invoke throw for the same
        // name.
        if (!m) return {};
        if (m->isData()) return m->get(*obj);
        // Fetching a method does not call it. Each fetch makes a new callable that already carries
        // its object.
        return Value(Ref<Callable>(make<BoundMethod>(Ref<Object>(obj), m)));
    }
    case Value::Kind::Object: return o.get(name);
    case Value::Kind::Class: {
        const StaticMember* s = o.asClass()->staticMember(name);
        return s ? staticAsValue(*s) : Value();
    }
    case Value::Kind::EnumType: {
        const EnumInfo* e = o.asEnumType();
        int index = e->indexOf(name);
        if (index < 0) return {};
        if (e->constructors()[index].paramCount == 0) return e->value(index);
        // A constructor with parameters reads as a function that builds the value. Called with the
        // wrong number of arguments it returns null, as create does.
        return Value::function([e, index](Args args) { return e->create(index, std::vector<Value>(args.begin(), args.end())); },
                               std::string(name));
    }
    case Value::Kind::Array:
    case Value::Kind::String:
    case Value::Kind::Map: return builtinMember(o, name);
    default: return {};
    }
}

void Reflect::setProperty(const Value& o, std::string_view name, const Value& v) {
    switch (o.kind()) {
    // Writing to null is silently ignored, unlike writing to a number or another kind without
    // fields, which ends in the default case and throws.
    case Value::Kind::Null: return;
    case Value::Kind::Instance: {
        Object* obj = o.asInstance();
        const ClassInfo* cls = obj->classInfo();
        const Member* m = cls ? cls->member(name) : nullptr;
        if (!m) invalidField(name);
        // The lookup has to succeed before this test, so an unknown name and a read-only one
        // report different errors.
        if (!m->writable()) readOnlyField(name);
        m->set(*obj, v);
        return;
    }
    case Value::Kind::Object: o.set(name, v); return;
    case Value::Kind::Class: {
        const StaticMember* s = o.asClass()->staticMember(name);
        if (!s) invalidField(name);
        if (!s->writable()) readOnlyField(name);
        s->set(v);
        return;
    }
    default: invalidField(name);
    }
}

bool Reflect::hasField(const Value& o, std::string_view name) {
    switch (o.kind()) {
    case Value::Kind::Object: return o.has(name);
    case Value::Kind::Instance: {
        const ClassInfo* cls = o.asInstance()->classInfo();
        return cls && cls->member(name);
    }
    case Value::Kind::Class: return o.asClass()->staticMember(name) != nullptr;
    case Value::Kind::String:
    case Value::Kind::Array:
    case Value::Kind::Map: return !builtinMember(o, name).isNull();
    default: return false;
    }
}

std::vector<std::string> Reflect::fields(const Value& o) {
    std::vector<std::string> out;
    switch (o.kind()) {
    case Value::Kind::Object: return o.keys();
    case Value::Kind::Instance:
        // An instance lists its data fields, inherited ones included, while a class lists all its
        // own statics, methods among them.
        if (const ClassInfo* cls = o.asInstance()->classInfo())
            for (const Member* m : cls->dataFields()) out.push_back(m->name);
        return out;
    case Value::Kind::Class:
        for (const StaticMember& s : o.asClass()->statics()) out.push_back(s.name);
        return out;
    default: return out;
    }
}

// Only records can lose a field; for other kinds the result is false and nothing is touched.
bool Reflect::deleteField(const Value& o, std::string_view name) { return o.isObject() && o.remove(name); }

// The object argument is ignored: a method obtained through getProperty is already bound to its
// own object.
Value Reflect::callMethod(const Value&, const Value& fn, Args args) { return fn.call(args); }

Value Reflect::invoke(const Value& o, std::string_view name, Args args) {
    switch (o.kind()) {
    case Value::Kind::Null: throw Error(Error::NullObjectReference);
    case Value::Kind::Instance: {
        Object* obj = o.asInstance();
        const ClassInfo* cls = obj->classInfo();
        const Member* m = cls ? cls->member(name) : nullptr;
        if (!m) invalidField(name);
        // Calls the member directly, without building the BoundMethod that getProperty would make.
        // A data field is read first and the value found there is called.
        if (m->isMethod()) return m->call(*obj, args);
        return m->get(*obj).call(args);
    }
    case Value::Kind::Class: {
        const StaticMember* s = o.asClass()->staticMember(name);
        if (!s) invalidField(name);
        if (s->isMethod) return s->call(args);
        return s->get().call(args);
    }
    default: {
        Value fn = getProperty(o, name);
        // A record entry holding null is reported just like a missing one.
        if (fn.isNull()) invalidField(name);
        return fn.call(args);
    }
    }
}

bool Reflect::isObject(const Value& v) noexcept {
    switch (v.kind()) {
    case Value::Kind::Object:
    case Value::Kind::Instance:
    case Value::Kind::Class:
    case Value::Kind::EnumType:
    case Value::Kind::String:
    case Value::Kind::Array:
    case Value::Kind::Map: return true;
    default: return false;
    }
}

void Reflect::copyFields(const Value& record, const Value& target) {
    if (!record.isObject()) return;
    // Entries are written one by one through setProperty. If the target is an instance and a key
    // is unknown or read-only, the throw stops the copy there, with the earlier fields already
    // set.
    for (const auto& [key, v] : record.asObject().entries()) setProperty(target, key, v);
}

// ---- Type ----------------------------------------------------------------------

Value Type::resolveClass(std::string_view name) { return Value(ClassInfo::find(name)); }

Value Type::resolveEnum(std::string_view name) { return Value(EnumInfo::find(name)); }

Value Type::createInstance(const Value& cls, Args args) {
    if (!cls.isClass()) return {};
    return cls.asClass()->construct(args);
}

Value Type::getClass(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Instance: return Value(v.asInstance()->classInfo());
    case Value::Kind::String: return Value(Std::basicType("String"));
    case Value::Kind::Array: return Value(Std::basicType("Array"));
    default: return {};
    }
}

Value Type::getSuperClass(const Value& cls) {
    return cls.isClass() ? Value(cls.asClass()->superClass()) : Value();
}

std::string Type::getClassName(const Value& cls) { return cls.isClass() ? cls.asClass()->name() : std::string(); }

Value Type::getEnum(const Value& v) { return v.isEnum() ? Value(v.enumInfo()) : Value(); }

std::string Type::getEnumName(const Value& e) { return e.isEnumType() ? e.asEnumType()->name() : std::string(); }

std::string Type::enumConstructor(const Value& v) {
    const EnumInfo* info = v.enumInfo();
    int index = v.enumIndex();
    // Values that are not enums are turned away by the missing info, and the range test keeps the
    // index within the constructor list.
    if (!info || index < 0 || index >= static_cast<int>(info->constructors().size())) return {};
    return info->constructors()[index].name;
}

Value Type::enumParameters(const Value& v) {
    if (!v.isEnum()) return {};
    return Value::array(v.enumParams());
}

Value Type::createEnum(const Value& e, std::string_view ctorName, Args params) {
    if (!e.isEnumType()) return {};
    // An unknown name becomes index -1, which create answers with null.
    return createEnumIndex(e, e.asEnumType()->indexOf(ctorName), params);
}

Value Type::createEnumIndex(const Value& e, int index, Args params) {
    if (!e.isEnumType()) return {};
    return e.asEnumType()->create(index, std::vector<Value>(params.begin(), params.end()));
}

std::vector<std::string> Type::getInstanceFields(const Value& cls) {
    std::vector<std::string> out;
    if (cls.isClass())
        for (const Member* m : cls.asClass()->members()) out.push_back(m->name);
    return out;
}

// Anything but a class is swapped for null, which has no fields. Passing it on would list the keys
// of a record instead.
std::vector<std::string> Type::getClassFields(const Value& cls) { return Reflect::fields(cls.isClass() ? cls : Value()); }

} // namespace core

namespace core {

namespace {
std::vector<Value> listOf(const Value& array) {
    // Null or any other non-array counts as an empty list, so scripts can leave out the arguments
    // of a call that needs none.
    if (!array.isArray()) return {};
    return array.asArray().items.toVector();
}
// What a record's new field takes, about: the entry, its key and its index node.
constexpr std::size_t entryBytes = 96;
Value arrayOfNames(const std::vector<std::string>& names) {
    Value out = Value::array();
    for (const auto& n : names) out.push(n);
    return out;
}
} // namespace

// Reflect and Type as scripts see them: argument lists travel as arrays.
REFLECT(Reflect, "Reflect")
    .staticMethod("field", [](const Value& o, const std::string& n) { return Reflect::field(o, n); })
    .staticMethod("setField",
                  [](const Value& o, const std::string& n, const Value& v) {
                      // A new field takes room in the scripts' budget; one already there is replaced.
                      if (!ScriptMemory::fits(entryBytes) && !Reflect::hasField(o, n)) ScriptMemory::refuse();
                      Reflect::setField(o, n, v);
                  })
    .staticMethod("getProperty", [](const Value& o, const std::string& n) { return Reflect::getProperty(o, n); })
    .staticMethod("setProperty", [](const Value& o, const std::string& n, const Value& v) { Reflect::setProperty(o, n, v); })
    .staticMethod("hasField", [](const Value& o, const std::string& n) { return Reflect::hasField(o, n); })
    .staticMethod("deleteField", [](const Value& o, const std::string& n) { return Reflect::deleteField(o, n); })
    .staticMethod("fields", [](const Value& o) { return arrayOfNames(Reflect::fields(o)); })
    .staticMethod("callMethod", [](const Value& o, const Value& fn, const Value& args) {
        std::vector<Value> list = listOf(args);
        return Reflect::callMethod(o, fn, list);
    })
    .staticMethod("isFunction", [](const Value& v) { return Reflect::isFunction(v); })
    .staticMethod("isObject", [](const Value& v) { return Reflect::isObject(v); })
    .staticMethod("copy", [](const Value& v) {
        if (!v.isObject()) return Value();
        // Room for the whole copy is asked for before anything is built: a record with 10 fields
        // asks for 960 bytes.
        ScriptMemory::admit(v.asObject().size() * entryBytes);
        Value out = Value::object();
        // Only the top level is walked; a nested record is passed to set as it is.
        for (const auto& [k, item] : v.asObject().entries()) out.set(k, item);
        return out;
    });

REFLECT(Type, "Type")
    .staticMethod("resolveClass", [](const std::string& n) { return Type::resolveClass(n); })
    .staticMethod("resolveEnum", [](const std::string& n) { return Type::resolveEnum(n); })
    .staticMethod("createInstance", [](const Value& cls, const Value& args) {
        // The local vector holds the arguments until the constructor returns.
        std::vector<Value> list = listOf(args);
        return Type::createInstance(cls, list);
    })
    .staticMethod("getClass", [](const Value& v) { return Type::getClass(v); })
    .staticMethod("getSuperClass", [](const Value& c) { return Type::getSuperClass(c); })
    .staticMethod("getClassName", [](const Value& c) { return Type::getClassName(c); })
    .staticMethod("getEnum", [](const Value& v) { return Type::getEnum(v); })
    .staticMethod("getEnumName", [](const Value& e) { return Type::getEnumName(e); })
    .staticMethod("enumIndex", [](const Value& v) { return Type::enumIndex(v); })
    .staticMethod("enumConstructor", [](const Value& v) { return Type::enumConstructor(v); })
    .staticMethod("enumParameters", [](const Value& v) { return Type::enumParameters(v); })
    .staticMethod("enumEq", [](const Value& a, const Value& b) { return a == b; })
    .staticMethod("createEnum", [](const Value& e, const std::string& n, const Value& params) {
        std::vector<Value> list = listOf(params);
        return Type::createEnum(e, n, list);
    })
    .staticMethod("createEnumIndex", [](const Value& e, int i, const Value& params) {
        std::vector<Value> list = listOf(params);
        return Type::createEnumIndex(e, i, list);
    })
    .staticMethod("getInstanceFields", [](const Value& c) { return arrayOfNames(Type::getInstanceFields(c)); })
    .staticMethod("getClassFields", [](const Value& c) { return arrayOfNames(Type::getClassFields(c)); });

} // namespace core
