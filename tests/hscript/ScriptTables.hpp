/*
 * Holds tables of short scripts together with the value or error message each must give, for test
 * code to loop over. Value rows pair code with a core::Value, and error rows pair it with the full
 * message. The brace-ended statements belong with the next-line rows: each statement leaves n at
 * 3, and a row placed on the line after it reads that n. Rows do not build on each other, but some
 * use names such as Countdown, Shape and hstest.Counter, which must be known to the script before
 * it runs.
 */
#pragma once

#include "core/Value.hpp"

#include <climits>

namespace hstest {

// One script and the value of its last statement. A row often folds several checks into one
// number, so that a wrong result points at the part that broke. In the row with optional
// arguments, f(1) is 1 + 0 + 3 = 4, f(1, 2) is 6 and counts ten times, and f(1, 2, 4, 99) is 7 and
// counts a hundred times, with the surplus 99 ignored: 4 + 60 + 700 = 764.
struct ValueCase {
    // Source text ending in a null character. C++ resolves the escapes first, so the script sees a
    // real quote or line break where the literal has a backslash. Empty text is a valid script
    // whose value is null, and a UTF-8 byte order mark in front of the code is skipped.
    const char* code;
    // The type counts as well as the number: 6 / 3 is listed as the Float 2.0, since dividing two
    // Ints gives a Float. Int results wrap at 32 bits, so 2147483647 + 1 becomes INT_MIN and
    // 0x7FFFFFFF * 2 becomes -2. The remainder takes the sign of the left side, which makes -7 % 3
    // equal -1, and >>> shifts in zeros, so -1 >>> 28 keeps four one bits, 15.
    core::Value expected;
};

// Each script's value, with Int and Float told apart.
inline const ValueCase valueCases[] = {
    {"0xFFFF0000", core::Value(-65536)},
    {"2147483647 + 1", core::Value(INT_MIN)},
    {"0x7FFFFFFF * 2", core::Value(-2)},
    {"-2147483648 - 1", core::Value(INT_MAX)},
    {"7 / 2", core::Value(3.5)},
    {"6 / 3", core::Value(2.0)},
    {"-7 % 3", core::Value(-1)},
    {"-7.5 % 2", core::Value(-1.5)},
    {"1 << 4 | 1", core::Value(17)},
    {"-1 >>> 28", core::Value(15)},
    {"~0", core::Value(-1)},
    {"\"x\" + 1", core::Value("x1")},
    {"1.5 + \"x\"", core::Value("1.5x")},
    {"\"a\" + null", core::Value("anull")},
    {"var a = 2; var b = 3; '$a ${b + 1} $$ ${'in' + \"ner\"}'", core::Value("2 4 $ inner")},
    {"String.fromCharCode(65) + String.fromCharCode(0x161)", core::Value("Aš")},
    {"\"Hello\".toUpperCase() + \"abc\".charAt(1) + \"a,b\".split(\",\").length", core::Value("HELLOb2")},
    {"\"hello\".indexOf(\"l\") + \"hello\".lastIndexOf(\"l\") * 10", core::Value(32)},
    {"\"abcdef\".substr(1, 3) + \"abcdef\".substring(4, 2) + \"abc\".charCodeAt(0)", core::Value("bcdcd97")},
    {"var a = [3, 1, 2]; a.sort((x, y) -> x - y); a.join(\"-\")", core::Value("1-2-3")},
    {"[1, 2, 3, 4].map(x -> x * 10).filter(function(x) return x > 15).join(\",\")", core::Value("20,30,40")},
    {"var a = [1]; a.push(2); a.insert(0, 0); a.remove(1); a.pop() + a.length * 10", core::Value(12)},
    {"[1, 2, 3].indexOf(3) + ([1, 2].contains(2) ? 10 : 0)", core::Value(12)},
    {"[1, 2, 3, 4].slice(1, 3).concat([9]).join(\"\")", core::Value("239")},
    {"var a = [1, 2, 3, 4]; var r = a.splice(1, 2); r.join(\"\") + a.join(\"\") + a.shift()",
     core::Value("23141")},
    {"var a = [1, 2]; a[5] = 1; a.length", core::Value(6)},
    {"[1, 2, 3][1]", core::Value(2)},
    {"var m = [\"a\" => 1, \"b\" => 2]; var s = 0; for (k => v in m) s += v; s + (m.exists(\"a\") ? 100 : 0)",
     core::Value(103)},
    {"var m = new Map(); m.set(\"x\", 5); m[\"y\"] = 6; m.remove(\"q\"); m.get(\"x\") + m[\"y\"]",
     core::Value(11)},
    {"var m = new Map<Int, String>(); m[1] = \"one\"; [2 => \"two\"][2] + m.get(1)", core::Value("twoone")},
    {"var keys = []; for (k in [\"b\" => 1, \"a\" => 2].keys()) keys.push(k); keys.join(\"\")",
     core::Value("ba")},
    {"var s = 0; for (i in 0...5) s += i; s", core::Value(10)},
    {"var n = 0; [for (i in 0...6) if (i % 2 == 0) i * 10].join(',') + [while (n < 2) n++].join('')",
     core::Value("0,20,4001")},
    {"var fs = []; for (i in 0...3) fs.push(() -> i); for (x in ['a']) fs.push(() -> x); fs.map(f -> "
     "f()).join('')",
     core::Value("012a")},
    {"var s = \"\"; for (i => v in [\"a\", \"b\"]) s += i + v; s", core::Value("0a1b")},
    {"var i = 0; var s = 0; while (true) { i++; if (i > 10) break; if (i % 2 == 0) continue; s += i; } s",
     core::Value(25)},
    {"var n = 0; do n++ while (n < 3); n", core::Value(3)},
    {"function f(x) { switch (x) { case 1, 2: return \"low\"; case 3: return \"three\"; default: return "
     "\"other\"; } }"
     " f(2) + f(3) + f(9)",
     core::Value("lowthreeother")},
    {"switch (Countdown.GO) { case THREE: 3; case GO: 0; default: -1; }", core::Value(0)},
    {"switch (Countdown.TWO) { case Countdown.ONE: 1; case Countdown.TWO: 2; default: -1; }", core::Value(2)},
    {"switch (Shape.Square(2, 3)) { case Circle(r): r; case Square(w, h): w * h; }", core::Value(6)},
    {"switch ('b') { case 'a' | 'b': 'ab'; case _: 'other'; }", core::Value("ab")},
    {"Countdown.GO == Countdown.GO && Countdown.GO != Countdown.ONE", core::Value(true)},
    {"try { throw \"boom\"; } catch (e:String) { \"caught \" + e; }", core::Value("caught boom")},
    {"try { var o = null; o.x; } catch (e:Dynamic) { e; }", core::Value("Null Object Reference")},
    {"try { throw 5; } catch (e:String) { \"s\"; } catch (e:Int) { \"i\"; }", core::Value("i")},
    {"function counter() { var c = 0; return () -> ++c; } var next = counter(); next(); next(); next()",
     core::Value(3)},
    {"function f(a, ?b, c = 3) return a + (b == null ? 0 : b) + c; f(1) + f(1, 2) * 10 + f(1, 2, 4, 99) * "
     "100",
     core::Value(764)},
    {"var x:Int = 5; function g(a:Float, b:Array<Map<String, Int>>, ?c:Null<Int>):String return \"\" + a; "
     "g(x, null)",
     core::Value("5")},
    {"final t:{a:Int} = {a: 1}; var f:Int->Void = null; (t.a : Int) + cast(4, Int) + cast 2", core::Value(7)},
    {"import hstest.Counter; new Counter(4).value", core::Value(4)},
    {"import hstest.Counter as C; var c = new C(2); c.add(3); c.value += 1; c.value", core::Value(6)},
    {"import does.not.Exist; Exist == null", core::Value(true)},
    {"var o = {a: 1, b: {c: 2}}; o.b.c += 5; o.b.c + o.a", core::Value(8)},
    {"var o = {}; o.x = 4; o.x + Reflect.field(o, \"x\")", core::Value(8)},
    {"var o = null; var p = {q: {r: 2}}; (o?.x ?? 1) + p?.q?.r + (o?.f() == null ? 10 : 0)", core::Value(13)},
    {"Math.floor(2.7) + Std.int(-2.5) + Std.parseInt(\"0x10\")", core::Value(16)},
    {"StringTools.trim('  a ') + StringTools.lpad('7', '0', 3) + StringTools.hex(255, 4)",
     core::Value("a00700FF")},
    {"function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(15)", core::Value(610)},
    {"var x = 1; x += 2; x *= 3; x -= 1; x <<= 1; x", core::Value(16)},
    {"var a = [1]; a[0]++; ++a[0]; a[0]", core::Value(3)},
    {"true && false || !false", core::Value(true)},
    {"if (1 > 2) \"a\" else \"b\"", core::Value("b")},
    {"if (false) 1; else 2;", core::Value(2)},
    {"\"abc\" == \"abc\" && 1 == 1.0 && \"b\" > \"a\"", core::Value(true)},
    {"var f = function(x) { return x * 2; }; f(21)", core::Value(42)},
    {"/* comment */ 1 // another\n + 1", core::Value(2)},
    {"Std.isOfType('s', String) && Std.isOfType(1, Int) && !Std.isOfType(1.5, Int) && Std.isOfType([], "
     "Array)",
     core::Value(true)},
    {"", core::Value()},
    {"\xEF\xBB\xBF'bom'", core::Value("bom")},
    // In expression position a construct ending in "}" goes on as any value does.
    {"var f = function(x) { return x * 2; }(21); f", core::Value(42)},
    {"var a = true; var v = if (a) { 1; } else { 2; } - 1; v", core::Value(0)},
    {"var v = switch (2) { case 2: 10; default: 0; } + 1; v", core::Value(11)},
    {"function g() { var n = 2; function f() { return n; }\n++n; return f(); } g()", core::Value(3)},
    // Maps made without key types take them from the declaration, else from the first key.
    {"var j:Map<Int,String> = new Map(); j.set(3, \"three\"); j.get(3) + j.exists(3) + j.exists(4)",
     core::Value("threetruefalse")},
    {"var m = new Map(); m.set(1, 'a'); m[2] = 'b'; m.get(1) + m[2] + m.exists(2) + m.exists('1')",
     core::Value("abtruefalse")},
    {"var k = {}; var m = new Map(); m.set(k, 5); m[[1]] = 6; m.get(k) + (m.exists({}) ? 100 : 0)",
     core::Value(5)},
    {"var m:Map<String, Int> = new Map(); m['a'] = 1; var c = new Map().copy(); c[2] = 3; m.get('a') + c[2]",
     core::Value(4)},
    {"var m:haxe.ds.Map<Int, Bool> = new Map(); m[7] = true; var s = 0; for (k => v in m) s += k; s",
     core::Value(7)},
    // An object literal may start a statement; "{}" and any other "{" there open a block.
    {"{ x : 3, y : {} }.x", core::Value(3)},
    {"var r = 0; { x : 3 }; r", core::Value(0)},
    {"{ \"q\" : 1, w: 2 }.q", core::Value(1)},
    {"var r = 1; {}\n[r][0]", core::Value(1)},
    {"var r = 0; { r = 5; } r", core::Value(5)},
};

// Statements that end with their own last part, "}" or a do-while's ")" (each leaves n at 3), and
// lines that, after one, start a statement of their own instead of indexing, calling, subtracting
// or incrementing it.
inline const char* const braceEndedStatements[] = {
    "var n = 0; for (i in 0...3) { n++; }",
    "var n = 0; while (n < 3) { n++; }",
    "var n = 3; if (n > 5) { n = 0; }",
    "var n = 0; if (n > 5) { n = 0; } else { n = 3; }",
    "var n = 0; switch (n) { case 0: n = 3; default: n = 1; }",
    "var n = 0; try { n = 3; } catch (e:Dynamic) { n = 1; }",
    "var n = 3; function f() { return 0; }",
    "var n = 3; static inline function h() { return 0; }",
    "var n = 0; do { n++; } while (n < 3)",
    "var n = 0; do n++ while (n < 3)",
};

// Each row begins with a token that could also continue an expression, so joining it to the
// statement before would change the result or fail. On its own, [n][0] builds an array holding 3
// and takes its first element, -n gives -3, and ++n raises n before yielding 4. Since that last
// row changes n, a row needs its statement run afresh and cannot follow another row in the same
// script.
inline const ValueCase nextLineStarts[] = {
    {"[n][0]", core::Value(3)},
    {"(n)", core::Value(3)},
    {"-n", core::Value(-3)},
    {"++n", core::Value(4)},
};

// A script that must fail and the complete text of its error. Errors found while parsing and
// errors raised while running have the same form, hscript:line:column: and then the reason, so one
// table holds both.
struct ErrorCase {
    // Spacing and line breaks are part of the test, since an added blank moves the expected
    // column. Lines and columns count from 1, and a line break starts the column again: in the row
    // that reads o.field on its second line, the field name after the dot is at 2:3.
    const char* code;
    // The position names the token at fault and not the start of the statement. A failing operator
    // is reported at itself, so 5 % 0 gives column 3, and calling the Int n gives column 13, its
    // opening parenthesis. An unterminated string is reported where it opens. In the row with ${1
    // + 2 that is column 21, because the quote inside the braces starts a second string that never
    // closes.
    const char* message;
};

// Two kinds of row are easy to misread. A Map without key types is fixed by its first key, so
// after m[1] = 1 the key 'x' is an Invalid Cast, just as with a declared Int key. In the last row
// the if is a statement that ends at its closing brace, so the + has no left side and is
// unexpected; the value table has an if used as an initial value, where a following - 1 is part of
// the expression.
inline const ErrorCase errorCases[] = {
    {"var x = ;", "hscript:1:9: Unexpected \";\""},
    {"var a = 1 var b = 2;", "hscript:1:11: Unexpected \"var\""},
    {"var s = \"abc;", "hscript:1:9: Unterminated string"},
    {"var s = 'abc ${1 + 2';", "hscript:1:21: Unterminated string"},
    {"function f() {\n  return 1;\n", "hscript:3:1: Unexpected end of file"},
    {"/* open", "hscript:1:1: Unterminated comment"},
    {"break;", "hscript:1:1: Break outside a loop"},
    {"missing + 1", "hscript:1:1: Unknown variable missing"},
    {"var o = null;\no.field", "hscript:2:3: Null Object Reference"},
    {"var o = null;\no[0] = 1", "hscript:2:6: Null Object Reference"},
    {"var n = 5; n(1)", "hscript:1:13: Cannot call a value of type Int"},
    {"5 % 0", "hscript:1:3: Mod by 0 Error."},
    {"function f(n) return f(n + 1); f(0)", "hscript:1:23: Stack overflow"},
    {"new Nowhere()", "hscript:1:1: Class not found: Nowhere"},
    {"new hstest.Counter(\"x\")", "hscript:1:1: hstest.Counter: no constructor takes these arguments"},
    {"function f() {\n  throw \"boom\";\n}\nf();", "hscript:2:3: boom"},
    {"cast(\"s\", Int)", "hscript:1:1: Invalid Cast"},
    {"var c = new hstest.Counter(1); c.nothing = 2", "hscript:1:42: Invalid field: nothing"},
    {"var m:Map<Int, Int> = new Map(); m.set('x', 1)", "hscript:1:39: Invalid Cast"},
    {"var m = new Map(); m[1] = 1; m['x'] = 2", "hscript:1:37: Invalid Cast"},
    {"if (true) { 1; } else { 2; } + 1", "hscript:1:30: Unexpected \"+\""},
};

} // namespace hstest
