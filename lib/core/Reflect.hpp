#pragma once

// Reflection: classes registered by dotted path, their fields, properties and
// methods by name, enums, and the Reflect/Type helpers scripts call.
//
// Registering a class is one block at the end of its .cpp:
//
//   REFLECT(objects::StrumNote, "objects.StrumNote", flixel::FlxSprite)
//       .ctor<float, float, int, int>()
//       .field("noteData", &StrumNote::noteData)
//       .property("texture", &StrumNote::get_texture, &StrumNote::set_texture)
//       .method("playAnim", &StrumNote::playAnim)
//       .staticField("isPixelStage", &PlayState::isPixelStage, core::ReadOnly)
//       .staticMethod("getSavePath", &CoolUtil::getSavePath);
//
// REFLECT makes a static registrar object that runs before main. Static
// archives drop object files nothing refers to, and a class only scripts use
// (a stage object built by name, a helper with only statics) would vanish with
// its registration; so every program links our libraries whole (see
// zelq_link_whole in lib/core/CMakeLists.txt). Registration order does not
// matter: each class's info is a per-type static, made on first mention, and
// the flattened member tables are rebuilt lazily after new registrations.
//
// Converting arguments and results goes through core::Convert<T>; specialise
// it for a type of your own (a colour, a point) to pass it by value.

#include "Error.hpp"
#include "Value.hpp"

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace core {

enum class Access : std::uint8_t { ReadWrite, ReadOnly };
inline constexpr Access ReadWrite = Access::ReadWrite;
inline constexpr Access ReadOnly = Access::ReadOnly;

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T> using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// An instance member: a plain field, a property (getter, optional setter) or a method.
struct Member {
    enum class Kind : std::uint8_t { Field, Property, Method };
    std::string name;
    Kind kind = Kind::Field;
    const ClassInfo* owner = nullptr;
    std::function<Value(Object&)> get;               // fields and properties
    std::function<void(Object&, const Value&)> set;  // empty when read-only
    std::function<Value(Object&, Args)> call;        // methods
    int arity = 0;                                   // methods: declared parameters

    bool isMethod() const noexcept { return kind == Kind::Method; }
    bool isData() const noexcept { return kind != Kind::Method; }
    bool writable() const noexcept { return static_cast<bool>(set); }
};

// A static member of a class: a variable, a property or a function.
struct StaticMember {
    std::string name;
    bool isMethod = false;
    std::function<Value()> get;
    std::function<void(const Value&)> set; // empty when read-only
    std::function<Value(Args)> call;
    int arity = 0;

    bool writable() const noexcept { return static_cast<bool>(set); }
};

class ClassInfo {
public:
    using Factory = std::function<Value(Args)>;
    using InstanceTest = bool (*)(const Object*);

    ClassInfo(const std::type_info& type, InstanceTest test) : type_(&type), test_(test) {}
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // The dotted path ("flixel.FlxSprite"); empty while unregistered.
    const std::string& name() const noexcept { return name_; }
    const ClassInfo* superClass() const noexcept { return super_; }
    bool registered() const noexcept { return !name_.empty(); }
    // True for this class itself and for every class below `base`.
    bool isSubclassOf(const ClassInfo* base) const noexcept;
    // Whether an object is of this C++ type (or below it).
    bool isInstance(const Object* o) const noexcept { return o && test_ && test_(o); }
    const std::type_info& cppType() const noexcept { return *type_; }

    // Instance members, inherited ones included; the nearest class wins.
    const Member* member(std::string_view name) const;
    // Fields and properties, base class first, each class in declaration order.
    const std::vector<const Member*>& dataFields() const;
    // Every instance member name, base class first.
    const std::vector<const Member*>& members() const;
    // Members declared on this class only, in declaration order.
    const std::deque<Member>& ownMembers() const noexcept { return own_; }

    const StaticMember* staticMember(std::string_view name) const;
    const std::deque<StaticMember>& statics() const noexcept { return statics_; }

    bool constructible() const noexcept { return !ctors_.empty(); }
    // Tries each registered constructor in order; null when none fits.
    Value construct(Args args) const;

    // Used by the builder and by script hosts that define classes at run time.
    void setName(std::string name);
    // A second name that find() answers with this class (a short name scripts use).
    void addAlias(std::string alias);
    void setSuper(const ClassInfo* super) noexcept;
    Member& addMember(Member m);
    StaticMember& addStatic(StaticMember m);
    void addConstructor(Factory f) { ctors_.push_back(std::move(f)); }

    // Registry.
    static const ClassInfo* find(std::string_view dottedPath);
    static std::vector<const ClassInfo*> all();
    // The registered class of a C++ type (most derived registered base when
    // the exact type is not registered); null when there is none.
    static const ClassInfo* forType(const std::type_info& type, const Object* sample);

private:
    void flatten() const;

    const std::type_info* type_;
    InstanceTest test_;
    std::string name_;
    const ClassInfo* super_ = nullptr;
    std::deque<Member> own_;
    std::deque<StaticMember> statics_;
    NameMap<const StaticMember*> staticIndex_;
    std::vector<Factory> ctors_;
    // Flattened view, rebuilt when the registry changed since it was made.
    mutable unsigned flatVersion_ = 0;
    mutable NameMap<const Member*> flat_;
    mutable std::vector<const Member*> flatOrder_;
    mutable std::vector<const Member*> flatData_;
};

// The per-type class info, made on first mention (registered or not).
template <class T> ClassInfo& classOf() {
    static ClassInfo info(typeid(T), [](const Object* o) -> bool {
        if constexpr (std::is_polymorphic_v<T> && std::is_base_of_v<Object, T>)
            return dynamic_cast<const T*>(o) != nullptr;
        else
            return false;
    });
    return info;
}

// An enum: constructors in order, each with a parameter count; C++ enums also
// keep the numeric value of each constructor.
class EnumInfo {
public:
    struct Constructor {
        std::string name;
        int paramCount = 0;
        long long cppValue = 0;
    };
    EnumInfo() = default;
    EnumInfo(const EnumInfo&) = delete;
    EnumInfo& operator=(const EnumInfo&) = delete;

    const std::string& name() const noexcept { return name_; }
    const std::vector<Constructor>& constructors() const noexcept { return ctors_; }
    int indexOf(std::string_view ctorName) const noexcept;
    int indexOfCppValue(long long v) const noexcept;
    // The value of a constructor without parameters (null for a bad index).
    Value value(int index) const;
    Value value(std::string_view ctorName) const { return value(indexOf(ctorName)); }
    // A constructor with parameters; null when the index or count is wrong.
    Value create(int index, std::vector<Value> params) const;

    void setName(std::string name);
    void addConstructor(std::string name, int paramCount = 0, long long cppValue = 0);

    static const EnumInfo* find(std::string_view dottedPath);

private:
    std::string name_;
    std::vector<Constructor> ctors_;
};

template <class E> EnumInfo& enumOf() {
    static EnumInfo info;
    return info;
}

// ---- converting between Value and C++ types -------------------------------

// from() throws Error("Invalid Cast") for a value that cannot become a T;
// fits() says whether it can (used to choose a constructor); missing() is what
// an omitted trailing argument becomes.
template <class T, class = void> struct Convert;

namespace detail {
[[noreturn]] void invalidCast();
std::int32_t saturatingInt(double d) noexcept;
} // namespace detail

template <> struct Convert<Value> {
    static Value to(const Value& v) { return v; }
    static Value from(const Value& v) { return v; }
    static bool fits(const Value&) { return true; }
    static Value missing() { return {}; }
};

template <> struct Convert<bool> {
    static Value to(bool b) { return Value(b); }
    static bool from(const Value& v) {
        if (v.isBool()) return v.asBool();
        if (v.isNull()) return false;
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isBool() || v.isNull(); }
    static bool missing() { return false; }
};

// Integers: Ints as they are, Floats truncated toward zero and saturated.
template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Value to(T i) { return Value(i); }
    static T from(const Value& v) {
        if (v.isInt()) return static_cast<T>(v.asInt());
        if (v.isFloat()) return static_cast<T>(detail::saturatingInt(v.asFloat()));
        if (v.isNull()) return T{};
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isNumber() || v.isNull(); }
    static T missing() { return T{}; }
};

template <class T> struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Value to(T f) { return Value(static_cast<double>(f)); }
    static T from(const Value& v) {
        if (v.isNumber()) return static_cast<T>(v.asFloat());
        if (v.isNull()) return T{};
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isNumber() || v.isNull(); }
    static T missing() { return T{}; }
};

// Strings: null reads as ""; numbers and bools are written in their text form.
template <> struct Convert<std::string> {
    static Value to(const std::string& s) { return Value(s); }
    static std::string from(const Value& v) {
        if (v.isString()) return v.asString();
        if (v.isNull()) return {};
        if (v.isNumber() || v.isBool()) return v.toString();
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isString() || v.isNull(); }
    static std::string missing() { return {}; }
};

template <class T> struct Convert<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Value to(const Ref<T>& r) { return Value(r); }
    static Ref<T> from(const Value& v) {
        if (v.isNull()) return {};
        if (Object* p = v.payload()) {
            if (T* t = dynamic_cast<T*>(p)) return Ref<T>(t);
        }
        detail::invalidCast();
    }
    static bool fits(const Value& v) {
        if (v.isNull()) return true;
        Object* p = v.payload();
        return p && dynamic_cast<T*>(p) != nullptr;
    }
    static Ref<T> missing() { return {}; }
};

// Raw object pointers go out as Refs (the object is counted, so this is safe).
template <class T> struct Convert<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Value to(T* p) { return Value(Ref<T>(p)); }
    static T* from(const Value& v) { return Convert<Ref<T>>::from(v).get(); }
    static bool fits(const Value& v) { return Convert<Ref<T>>::fits(v); }
    static T* missing() { return nullptr; }
};

template <> struct Convert<const ClassInfo*> {
    static Value to(const ClassInfo* c) { return c ? Value(c) : Value(); }
    static const ClassInfo* from(const Value& v) {
        if (v.isClass()) return v.asClass();
        if (v.isNull()) return nullptr;
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isClass() || v.isNull(); }
    static const ClassInfo* missing() { return nullptr; }
};

// C++ enums registered with REFLECT_ENUM travel as enum values; an Int is
// taken as the numeric value (content often stores enums as numbers).
template <class E> struct Convert<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value to(E e) {
        const EnumInfo& info = enumOf<E>();
        int index = info.indexOfCppValue(static_cast<long long>(e));
        if (index < 0) return Value(static_cast<long long>(e));
        return Value::enumValue(&info, index);
    }
    static E from(const Value& v) {
        const EnumInfo& info = enumOf<E>();
        if (v.isEnum() && v.enumInfo() == &info) return static_cast<E>(info.constructors()[v.enumIndex()].cppValue);
        if (v.isInt()) return static_cast<E>(v.asInt());
        if (v.isNull()) return E{};
        detail::invalidCast();
    }
    static bool fits(const Value& v) {
        return (v.isEnum() && v.enumInfo() == &enumOf<E>()) || v.isInt() || v.isNull();
    }
    static E missing() { return E{}; }
};

template <class T> struct Convert<std::vector<T>> {
    static Value to(const std::vector<T>& items) {
        std::vector<Value> out;
        out.reserve(items.size());
        for (const T& item : items) out.push_back(Convert<T>::to(item));
        return Value::array(std::move(out));
    }
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        if (v.isNull()) return out;
        if (!v.isArray()) detail::invalidCast();
        const auto& items = v.asArray().items;
        out.reserve(items.size());
        for (const Value& item : items) out.push_back(Convert<T>::from(item));
        return out;
    }
    static bool fits(const Value& v) { return v.isArray() || v.isNull(); }
    static std::vector<T> missing() { return {}; }
};

// Callbacks: a script function becomes a std::function that calls it; a C++
// function becomes a host function.
template <class R, class... A> struct Convert<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    static Value to(const Fn& fn) {
        if (!fn) return {};
        return Value::function([fn](Args args) -> Value {
            return callWith(fn, args, std::index_sequence_for<A...>{});
        });
    }
    static Fn from(const Value& v) {
        if (v.isNull()) return {};
        if (!v.isFunction()) detail::invalidCast();
        return [v](A... a) -> R {
            Value args[] = {Value(), Convert<std::decay_t<A>>::to(a)...};
            Value r = v.call(Args(args + 1, sizeof...(A)));
            if constexpr (!std::is_void_v<R>) return Convert<std::decay_t<R>>::from(r);
        };
    }
    static bool fits(const Value& v) { return v.isFunction() || v.isNull(); }
    static Fn missing() { return {}; }

private:
    template <std::size_t... I> static Value callWith(const Fn& fn, Args args, std::index_sequence<I...>) {
        auto arg = [&](std::size_t i) -> const Value& {
            static const Value none;
            return i < args.size() ? args[i] : none;
        };
        if constexpr (std::is_void_v<R>) {
            fn(Convert<std::decay_t<A>>::from(arg(I))...);
            return {};
        } else {
            return Convert<std::decay_t<R>>::to(fn(Convert<std::decay_t<A>>::from(arg(I))...));
        }
    }
};

// ---- the builder ------------------------------------------------------------

namespace detail {

template <class... A> struct TypeList {
    static constexpr std::size_t size = sizeof...(A);
};

template <class F> struct Sig;
template <class R, class... A> struct Sig<R (*)(A...)> {
    using Ret = R;
    using Params = TypeList<A...>;
    static constexpr bool member = false;
};
template <class R, class... A> struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class C, class... A> struct Sig<R (C::*)(A...)> {
    using Ret = R;
    using Params = TypeList<A...>;
    static constexpr bool member = true;
};
template <class R, class C, class... A> struct Sig<R (C::*)(A...) const> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...)> {};
// Lambdas and function objects: their call operator's parameters, no receiver.
template <class F>
    requires requires { &F::operator(); }
struct Sig<F> {
    using Inner = Sig<decltype(&F::operator())>;
    using Ret = typename Inner::Ret;
    using Params = typename Inner::Params;
    static constexpr bool member = false;
};

template <class L> struct DropFirst;
template <class A0, class... A> struct DropFirst<TypeList<A0, A...>> {
    using type = TypeList<A...>;
};

template <class T> using Bare = std::remove_cvref_t<T>;

// A method's parameters: member functions as declared, callables minus the receiver.
template <bool member, class L> struct MethodParams {
    using type = L;
};
template <class L> struct MethodParams<false, L> {
    using type = typename DropFirst<L>::type;
};

inline const Value& argAt(Args args, std::size_t i) {
    static const Value none;
    return i < args.size() ? args[i] : none;
}

template <class T> Bare<T> convertArg(Args args, std::size_t i) {
    if (i >= args.size()) return Convert<Bare<T>>::missing();
    return Convert<Bare<T>>::from(args[i]);
}

template <class R, class Fn> Value resultOf(Fn&& fn) {
    if constexpr (std::is_void_v<R>) {
        fn();
        return {};
    } else {
        return Convert<Bare<R>>::to(fn());
    }
}

// Calls f(self..., converted args...) with the parameter list L.
template <class R, class L> struct Invoker;
template <class R, class... A> struct Invoker<R, TypeList<A...>> {
    template <class F, class... Self> static Value call(const F& f, Args args, Self&... self) {
        return callSeq(f, args, std::index_sequence_for<A...>{}, self...);
    }
    template <class F, std::size_t... I, class... Self>
    static Value callSeq(const F& f, Args args, std::index_sequence<I...>, Self&... self) {
        // Converted in order into a tuple first: braces fix the evaluation order.
        (void)args;
        std::tuple<Bare<A>...> converted{convertArg<A>(args, I)...};
        (void)converted;
        return resultOf<R>([&]() -> decltype(auto) { return std::invoke(f, self..., std::get<I>(converted)...); });
    }
    static bool fits(Args args, std::size_t required) {
        if (args.size() < required || args.size() > sizeof...(A)) return false;
        return fitsSeq(args, std::index_sequence_for<A...>{});
    }
    template <std::size_t... I> static bool fitsSeq(Args args, std::index_sequence<I...>) {
        return ((I >= args.size() || Convert<Bare<A>>::fits(args[I])) && ...);
    }
};

template <class L> constexpr bool isRawArgs = false;
template <class A> constexpr bool isRawArgs<TypeList<A>> = std::is_same_v<Bare<A>, Args>;

template <class... S> const ClassInfo* superInfo() {
    if constexpr (sizeof...(S) == 0)
        return nullptr;
    else
        return &classOf<S...>();
}

} // namespace detail

template <class T> class ClassBuilder {
public:
    ClassBuilder(std::string name, const ClassInfo* super) : info_(&classOf<T>()) {
        info_->setSuper(super);
        info_->setName(std::move(name));
    }

    ClassInfo& info() const noexcept { return *info_; }

    // Another name the registry finds the class by.
    ClassBuilder& alias(std::string name) {
        info_->addAlias(std::move(name));
        return *this;
    }

    // Constructor from arguments A...; the first `required` must be given, the
    // rest default (0, false, "", null). Arguments that don't fit give null.
    template <class... A> ClassBuilder& ctor(std::size_t required = sizeof...(A)) {
        using I = detail::Invoker<Ref<T>, detail::TypeList<A...>>;
        info_->addConstructor([required](Args args) -> Value {
            if (!I::fits(args, required)) return {};
            return I::call([](A... a) { return make<T>(std::forward<A>(a)...); }, args);
        });
        return *this;
    }
    // A constructor written by hand: gets the raw arguments, returns null to refuse.
    ClassBuilder& ctorFn(ClassInfo::Factory f) {
        info_->addConstructor(std::move(f));
        return *this;
    }

    // A plain data member (of T or of a base of T).
    template <class M, class C> ClassBuilder& field(std::string name, M C::* pm, Access access = ReadWrite) {
        static_assert(std::is_base_of_v<Object, T>, "instance members need a core::Object");
        Member m;
        m.name = std::move(name);
        m.kind = Member::Kind::Field;
        m.get = [pm](Object& o) { return Convert<M>::to(static_cast<T&>(o).*pm); };
        if (access == ReadWrite && !std::is_const_v<M>)
            m.set = [pm](Object& o, const Value& v) {
                if constexpr (!std::is_const_v<M>) static_cast<T&>(o).*pm = Convert<M>::from(v);
            };
        info_->addMember(std::move(m));
        return *this;
    }

    // A property read through a getter and written through a setter (none: read-only).
    // Either may be a member function or a callable taking T& first.
    template <class G> ClassBuilder& property(std::string name, G getter) {
        return addProperty(std::move(name), getter, nullptr);
    }
    template <class G, class S> ClassBuilder& property(std::string name, G getter, S setter) {
        return addProperty(std::move(name), getter, setter);
    }

    // A method: a member function, or a callable taking T& first. A callable
    // taking (T&, core::Args) gets the raw arguments.
    template <class F> ClassBuilder& method(std::string name, F f) {
        static_assert(std::is_base_of_v<Object, T>, "instance members need a core::Object");
        using S = detail::Sig<F>;
        using P = typename detail::MethodParams<S::member, typename S::Params>::type;
        Member m;
        m.name = std::move(name);
        m.kind = Member::Kind::Method;
        m.arity = static_cast<int>(P::size);
        if constexpr (detail::isRawArgs<P>) {
            m.call = [f](Object& o, Args args) -> Value {
                return detail::resultOf<typename S::Ret>([&]() -> decltype(auto) { return std::invoke(f, static_cast<T&>(o), args); });
            };
        } else {
            m.call = [f](Object& o, Args args) -> Value {
                T& self = static_cast<T&>(o);
                return detail::Invoker<typename S::Ret, P>::call(f, args, self);
            };
        }
        info_->addMember(std::move(m));
        return *this;
    }

    // A static variable; ReadOnly ones refuse writes.
    template <class M> ClassBuilder& staticField(std::string name, M* var, Access access = ReadWrite) {
        StaticMember s;
        s.name = std::move(name);
        s.get = [var]() { return Convert<std::remove_const_t<M>>::to(*var); };
        if (access == ReadWrite && !std::is_const_v<M>)
            s.set = [var](const Value& v) {
                if constexpr (!std::is_const_v<M>) *var = Convert<M>::from(v);
            };
        info_->addStatic(std::move(s));
        return *this;
    }
    // A constant value (Math.PI, FlxColor.WHITE).
    ClassBuilder& constant(std::string name, Value v) {
        StaticMember s;
        s.name = std::move(name);
        s.get = [v]() { return v; };
        info_->addStatic(std::move(s));
        return *this;
    }
    // A static property through functions (setter optional).
    template <class G> ClassBuilder& staticProperty(std::string name, G getter) {
        return addStaticProperty(std::move(name), getter, nullptr);
    }
    template <class G, class S> ClassBuilder& staticProperty(std::string name, G getter, S setter) {
        return addStaticProperty(std::move(name), getter, setter);
    }
    // A static function or callable; one taking core::Args gets the raw arguments.
    template <class F> ClassBuilder& staticMethod(std::string name, F f) {
        using S = detail::Sig<std::decay_t<F>>;
        StaticMember s;
        s.name = std::move(name);
        s.isMethod = true;
        s.arity = static_cast<int>(S::Params::size);
        if constexpr (detail::isRawArgs<typename S::Params>) {
            s.call = [f](Args args) -> Value {
                return detail::resultOf<typename S::Ret>([&]() -> decltype(auto) { return std::invoke(f, args); });
            };
        } else {
            s.call = [f](Args args) -> Value { return detail::Invoker<typename S::Ret, typename S::Params>::call(f, args); };
        }
        info_->addStatic(std::move(s));
        return *this;
    }

private:
    template <class G, class S> ClassBuilder& addProperty(std::string name, G getter, S setter) {
        static_assert(std::is_base_of_v<Object, T>, "instance members need a core::Object");
        Member m;
        m.name = std::move(name);
        m.kind = Member::Kind::Property;
        using GR = typename detail::Sig<G>::Ret;
        m.get = [getter](Object& o) -> Value {
            return detail::resultOf<GR>([&]() -> decltype(auto) { return std::invoke(getter, static_cast<T&>(o)); });
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using SS = detail::Sig<S>;
            using P = typename detail::MethodParams<SS::member, typename SS::Params>::type;
            static_assert(P::size == 1, "a setter takes one value");
            m.set = [setter](Object& o, const Value& v) {
                T& self = static_cast<T&>(o);
                detail::Invoker<typename SS::Ret, P>::call(setter, Args(&v, 1), self);
            };
        }
        info_->addMember(std::move(m));
        return *this;
    }
    template <class G, class S> ClassBuilder& addStaticProperty(std::string name, G getter, S setter) {
        StaticMember s;
        s.name = std::move(name);
        using GR = typename detail::Sig<std::decay_t<G>>::Ret;
        s.get = [getter]() -> Value { return detail::resultOf<GR>([&]() -> decltype(auto) { return std::invoke(getter); }); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using SS = detail::Sig<std::decay_t<S>>;
            s.set = [setter](const Value& v) {
                detail::Invoker<typename SS::Ret, typename SS::Params>::call(setter, Args(&v, 1));
            };
        }
        info_->addStatic(std::move(s));
        return *this;
    }

    ClassInfo* info_;
};

template <class E> class EnumBuilder {
public:
    explicit EnumBuilder(std::string name) : info_(&enumOf<E>()) { info_->setName(std::move(name)); }
    EnumBuilder& value(std::string name, E v) {
        info_->addConstructor(std::move(name), 0, static_cast<long long>(v));
        return *this;
    }
    // A constructor with parameters (only script-made values carry them).
    EnumBuilder& constructor(std::string name, int paramCount) {
        info_->addConstructor(std::move(name), paramCount, static_cast<long long>(info_->constructors().size()));
        return *this;
    }
    EnumInfo& info() const noexcept { return *info_; }

private:
    EnumInfo* info_;
};

#define ZELQ_REFLECT_CAT2(a, b) a##b
#define ZELQ_REFLECT_CAT(a, b) ZELQ_REFLECT_CAT2(a, b)

// REFLECT(Type, "dotted.Path"[, SuperType]) .ctor<...>() .field(...) ... ;
#define REFLECT(Type, Path, ...)                                                                             \
    [[maybe_unused]] static const ::core::ClassBuilder<Type> ZELQ_REFLECT_CAT(zelqReflect_, __LINE__) =       \
        ::core::ClassBuilder<Type>(Path, ::core::detail::superInfo<__VA_ARGS__>())

// REFLECT_ENUM(Type, "dotted.Path") .value("NAME", Type::NAME) ... ;
#define REFLECT_ENUM(Type, Path)                                                                             \
    [[maybe_unused]] static const ::core::EnumBuilder<Type> ZELQ_REFLECT_CAT(zelqReflectEnum_, __LINE__) =    \
        ::core::EnumBuilder<Type>(Path)

// ---- Reflect and Type, as scripts call them -----------------------------------

class Reflect {
public:
    // A field, a property through its getter, a method bound to its object, a
    // static member of a class, a record key, an array's or string's length.
    // Null for unknown names and for anything read from null.
    static Value getProperty(const Value& o, std::string_view name);
    // Through the setter where there is one. Nothing happens on null; an
    // unknown or read-only name on an instance or class throws Error.
    static void setProperty(const Value& o, std::string_view name, const Value& v);
    // Same as getProperty/setProperty (our properties have no separate backing field).
    static Value field(const Value& o, std::string_view name) { return getProperty(o, name); }
    static void setField(const Value& o, std::string_view name, const Value& v) { setProperty(o, name, v); }
    static bool hasField(const Value& o, std::string_view name);
    // Record keys in order; an instance's data fields; a class's statics.
    static std::vector<std::string> fields(const Value& o);
    static bool deleteField(const Value& o, std::string_view name);
    // Calls fn with args; throws Error when fn is not callable. `o` is unused
    // (bound methods carry their object) but kept for the familiar shape.
    static Value callMethod(const Value& o, const Value& fn, Args args);
    // Calls a method (or a callable field or static) by name without binding it first.
    static Value invoke(const Value& o, std::string_view name, Args args);
    static bool isFunction(const Value& v) noexcept { return v.isFunction(); }
    static bool isObject(const Value& v) noexcept;
    // Copies every key of a record onto an instance (or another record).
    static void copyFields(const Value& record, const Value& target);
};

class Type {
public:
    static Value resolveClass(std::string_view name);
    static Value resolveEnum(std::string_view name);
    // Null when the class has no constructor or the arguments don't fit.
    static Value createInstance(const Value& cls, Args args);
    static Value getClass(const Value& v);
    static Value getSuperClass(const Value& cls);
    static std::string getClassName(const Value& cls);
    static Value getEnum(const Value& v);
    static std::string getEnumName(const Value& e);
    static int enumIndex(const Value& v) noexcept { return v.enumIndex(); }
    static std::string enumConstructor(const Value& v);
    static Value enumParameters(const Value& v);
    static Value createEnum(const Value& e, std::string_view ctorName, Args params = {});
    static Value createEnumIndex(const Value& e, int index, Args params = {});
    // Names of the instance fields of a class, base first (data fields and methods).
    static std::vector<std::string> getInstanceFields(const Value& cls);
    static std::vector<std::string> getClassFields(const Value& cls);
};

} // namespace core
