/*
 * Checks groups at two levels: the typed group's member list with its holes, recycling, sorting
 * and lookups, and the sprite group, which passes its position and look on to its members and
 * takes its size from them. Several tests go through reflection or a base pointer as well, because
 * scripts and generic code reach groups that way. The longest test runs thousands of random
 * changes on a group and on a plain list and compares the two after each one. Global state is
 * reset before and after each test.
 */
#include "support/Game.hpp"
#include "support/Reset.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using flixel::FlxBasic;
using flixel::FlxObject;
using flixel::FlxSprite;
using flixel::group::FlxGroup;
using flixel::group::FlxSpriteGroup;
using flixel::group::FlxTypedGroup;

namespace {

// Counts the calls a group passes on. The hook runs inside the group's own update loop, which lets
// a test change the group while it is being walked.
struct Counted : FlxBasic {
    int updates = 0;
    int draws = 0;
    std::function<void(Counted&)> onUpdate;
    void update(float) override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void draw() override { ++draws; }
};

class FlxGroupTest : public ::testing::Test {
  protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override { test::resetAll(); }
};

} // namespace

TEST_F(FlxGroupTest, AddFillsTheFirstHoleIgnoresDuplicatesAndRefusesNull) {
    FlxTypedGroup<Counted> g;
    auto a = core::make<Counted>(), b = core::make<Counted>(), c = core::make<Counted>();
    g.add(a);
    g.add(b);
    // Adding a member that is already in the list leaves the length at 2.
    g.add(a);
    EXPECT_EQ(g.length(), 2);
    // Without the second argument remove leaves a null in the slot, so the length stays 2 and the
    // other members keep their indexes.
    g.remove(a);
    ASSERT_EQ(g.length(), 2);
    EXPECT_EQ(g.members[0], nullptr);
    g.add(c);
    EXPECT_EQ(g.members[0], c);
    // With true the slot is taken out as well and b moves down to index 0.
    g.remove(c, true);
    EXPECT_EQ(g.length(), 1);
    EXPECT_EQ(g.members[0], b);

    core::LogCapture log;
    EXPECT_EQ(g.add(nullptr), nullptr);
    EXPECT_EQ(g.length(), 1);
    EXPECT_EQ(log.texts(core::LogLevel::Warn),
              std::vector<std::string>{"Cannot add a `null` object to a FlxGroup."});
}

TEST_F(FlxGroupTest, InsertTakesAHoleAtItsIndexElseShiftsAndMaxSizeCapsGrowth) {
    FlxTypedGroup<Counted> g;
    auto a = core::make<Counted>(), b = core::make<Counted>(), c = core::make<Counted>();
    g.add(a);
    g.add(b);
    g.remove(a);
    g.insert(0, c); // into the hole
    EXPECT_EQ(g.members, (std::vector<core::Ref<Counted>>{c, b}));
    g.insert(g.indexOf(b.get()), a); // before b, keeping order
    EXPECT_EQ(g.members, (std::vector<core::Ref<Counted>>{c, a, b}));

    FlxTypedGroup<Counted> capped(2);
    capped.add(core::make<Counted>());
    capped.add(core::make<Counted>());
    // The third add exceeds the maximum of 2 and leaves the group as it was.
    capped.add(core::make<Counted>());
    EXPECT_EQ(capped.length(), 2);
}

TEST_F(FlxGroupTest, RecycleRevivesADeadMemberInItsSlotElseMakesOne) {
    FlxTypedGroup<Counted> g;
    // The group is empty and later has no dead member, so both calls have to make a new object.
    auto a = g.recycle();
    auto b = g.recycle();
    EXPECT_EQ(g.length(), 2);
    EXPECT_NE(a, b);
    a->kill();
    auto again = g.recycle();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->exists && again->alive);
    EXPECT_EQ(g.indexOf(again.get()), 0);
    int made = 0;
    // All members are alive here, so the factory is called once. Had there been a dead member, it
    // would have been revived instead.
    auto fresh = g.recycle<Counted>([&] {
        ++made;
        return core::make<Counted>();
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(g.length(), 3);
    EXPECT_EQ(g.countLiving(), 3);
    fresh->kill();
    EXPECT_EQ(g.countDead(), 1);
    EXPECT_EQ(g.getFirstDead(), fresh);
    // An empty group answers -1, which tells it apart from a group whose members are all dead.
    EXPECT_EQ(FlxTypedGroup<Counted>().countLiving(), -1);
}

TEST_F(FlxGroupTest, UpdateAndDrawSkipHolesAndGoneMembersAndSurviveChangesMidLoop) {
    FlxTypedGroup<Counted> g;
    auto a = core::make<Counted>(), b = core::make<Counted>(), c = core::make<Counted>(),
         d = core::make<Counted>();
    for (auto& m : {a, b, c, d})
        g.add(m);
    b->active = false;  // drawn, not updated
    c->visible = false; // updated, not drawn
    // `a` destroys itself and removes `d` while the group is updating.
    a->onUpdate = [&](Counted& self) {
        // Member a sits in slot 0 and d in slot 3, so the list gets shorter while the loop is
        // still ahead of d. The loop has to notice the new length, or it would read past the end.
        // The local references keep both objects alive.
        g.remove(d.get(), true);
        self.destroy();
    };
    g.update(0.016f);
    g.draw();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(d->updates, 0);
    EXPECT_EQ(a->draws, 0); // destroyed: no longer exists
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(c->draws, 0);
    // The destroyed member is still in the list, but it no longer exists, so its count stays at 1.
    g.update(0.016f);
    EXPECT_EQ(a->updates, 1);
}

TEST_F(FlxGroupTest, SortIsStableAndPutsHolesLast) {
    FlxTypedGroup<FlxObject> g;
    // Adds an object with a given y and an ID that records the order of adding, which makes it
    // visible whether equal heights keep their order.
    auto mk = [&](double y, int id) {
        auto o = core::make<FlxObject>(0, y);
        o->ID = id;
        g.add(o);
        return o;
    };
    mk(3, 0);
    auto hole = mk(9, 1);
    mk(1, 2);
    mk(3, 3);
    g.remove(hole);
    // Returns the given order when a is smaller, so -1 sorts upwards and 1 downwards. It reads
    // both objects without a check, which means the group must keep holes away from it.
    auto byY = [](int order, FlxObject* a, FlxObject* b) {
        return a->y < b->y ? order : a->y > b->y ? -order : 0;
    };
    // The heights are 3, a hole, 1 and 3. Sorted upwards, ID 2 comes first, then 0 and 3, which
    // share a height and keep their order, then the hole.
    g.sort(byY, -1);
    std::vector<int> ids;
    for (auto& m : g.members)
        ids.push_back(m ? m->ID : -1);
    EXPECT_EQ(ids, (std::vector<int>{2, 0, 3, -1}));
    // In the other direction IDs 0 and 3 still keep their order and the hole still goes last;
    // sorting upwards and reversing the result would fail both.
    g.sort(byY, 1);
    ids.clear();
    for (auto& m : g.members)
        ids.push_back(m ? m->ID : -1);
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 2, -1}));
}

TEST_F(FlxGroupTest, ScriptsSeeEveryTypedGroupAsAGroup) {
    auto typed = core::make<FlxTypedGroup<FlxSprite>>();
    core::Value v{typed};
    EXPECT_EQ(core::Reflect::getProperty(v, "length").asInt(), 0);
    core::Value groupClass = core::Type::resolveClass("flixel.group.FlxGroup");
    core::Value typedClass = core::Type::resolveClass("flixel.group.FlxTypedGroup");
    ASSERT_TRUE(groupClass.isClass());
    // A group typed to sprites must pass as an instance of both script classes.
    EXPECT_TRUE(groupClass.asClass()->isInstance(typed.get()));
    EXPECT_TRUE(typedClass.asClass()->isInstance(typed.get()));
    // A sprite goes in; an object of the wrong type does not.
    core::Value sprite{core::make<FlxSprite>()};
    core::Reflect::invoke(v, "add", std::vector<core::Value>{sprite});
    core::LogCapture log;
    // The group takes sprites and this is a plain object, so the add is refused with one warning
    // and the length stays 1.
    core::Reflect::invoke(v, "add", std::vector<core::Value>{core::Value(core::make<FlxObject>())});
    EXPECT_EQ(log.texts(core::LogLevel::Warn).size(), 1u);
    EXPECT_EQ(core::Reflect::getProperty(v, "length").asInt(), 1);
    core::Value made = core::Type::createInstance(groupClass, {});
    EXPECT_TRUE(made.isInstance());
}

TEST_F(FlxGroupTest, GroupCamerasBecomeTheDefaultForMembersWithoutTheirOwn) {
    test::Game game;
    // The game has to be running first, since the camera list and the main camera are used from
    // here on.
    game.boot<flixel::FlxState>();
    auto hud = core::make<flixel::FlxCamera>();
    flixel::FlxG::cameras->add(hud, false);
    // Notes which camera applies during the draw itself, the moment when the group's default is in
    // force.
    struct Recorder : FlxBasic {
        std::vector<flixel::FlxCamera*> seen;
        void draw() override { seen.push_back(getCamera()); }
    };
    auto g = core::make<FlxGroup>();
    auto plain = core::make<Recorder>(), own = core::make<Recorder>();
    // Given the main camera explicitly, so that a group overriding a member's own choice would
    // show up as hud.
    own->setCamera(flixel::FlxG::camera ? core::refOf(flixel::FlxG::camera) : nullptr);
    g->add(plain);
    g->add(own);
    g->setCamera(hud);
    g->draw();
    EXPECT_EQ(plain->seen.back(), hud.get());
    EXPECT_EQ(own->seen.back(), flixel::FlxG::camera);
    EXPECT_EQ(plain->getCamera(), flixel::FlxG::camera); // only while the group draws
}

TEST_F(FlxGroupTest, SpriteGroupMovesFadesAndBoundsItsMembers) {
    auto g = core::make<FlxSpriteGroup>(100, 50);
    auto a = core::make<FlxSprite>(0, 0);
    a->makeGraphic(10, 10);
    auto b = core::make<FlxSprite>(30, 20);
    b->makeGraphic(10, 10);
    b->set_alpha(0.5);
    g->add(a);
    g->add(b);
    // Adding shifts a member by the group's position: 0 + 100 for x here, and 20 + 50 = 70 for the
    // other sprite's y.
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_DOUBLE_EQ(b->y, 70);
    // The size spans the members: 30 + 10 = 40 wide and 20 + 10 = 30 high.
    EXPECT_DOUBLE_EQ(g->get_width(), 40);
    EXPECT_DOUBLE_EQ(g->get_height(), 30);

    // The members move by the change in position, -100 and -50, and so keep their places relative
    // to each other.
    g->setPosition(0, 0);
    EXPECT_DOUBLE_EQ(b->x, 30);
    EXPECT_DOUBLE_EQ(b->y, 20);
    g->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(a->get_alpha(), 0.5);
    // The group's alpha scales what the member already had: 0.5 * 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(b->get_alpha(), 0.25);
    // The point is changed directly and not through a setter of the group; by the end of the draw
    // the members must have the new factor.
    g->scrollFactor->set(0, 0);
    g->draw();
    EXPECT_DOUBLE_EQ(b->scrollFactor->x, 0);

    g->screenCenter();
    EXPECT_DOUBLE_EQ(a->x, (1280 - 40) / 2.0);
    EXPECT_DOUBLE_EQ(a->y, (720 - 30) / 2.0);

    // Nested: moving the outer group moves the inner group's members.
    auto outer = core::make<FlxSpriteGroup>();
    outer->add(g);
    outer->set_x(outer->x + 5);
    EXPECT_DOUBLE_EQ(a->x, (1280 - 40) / 2.0 + 5);
    // Removing takes the group's offset off again: the member stood at 625 + 30 and returns to 30.
    g->remove(b.get());
    EXPECT_DOUBLE_EQ(b->x, 30);
}

// Screens keep groups and texts as plain sprites; the look setters must still
// reach the group's propagation and the text's own colour.
TEST_F(FlxGroupTest, LookSettersThroughASpritePointerReachGroupsAndTexts) {
    auto g = core::make<FlxSpriteGroup>();
    auto member = core::make<FlxSprite>();
    auto label = core::make<flixel::text::FlxText>(0, 0, 0, "hi");
    g->add(member);
    g->add(label);
    // Going through the base type makes sure the setters dispatch to the group's own versions.
    // Otherwise just the group's fields would change and the members would keep their look.
    FlxSprite* asSprite = g.get();
    asSprite->set_alpha(0.5);
    asSprite->set_color(flixel::util::FlxColor(0xFF112233u));
    asSprite->set_angle(30);
    asSprite->set_blend(flixel::FlxSprite::BlendMode::ADD);
    asSprite->set_visible(false);
    EXPECT_DOUBLE_EQ(member->get_alpha(), 0.5);
    EXPECT_EQ(member->get_color().argb(), 0xFF112233u);
    EXPECT_DOUBLE_EQ(member->angle, 30);
    EXPECT_EQ(member->blend, flixel::FlxSprite::BlendMode::ADD);
    EXPECT_FALSE(member->visible);
    // The text took the colour as its text colour, and reports it as a sprite too.
    FlxSprite* textAsSprite = label.get();
    EXPECT_EQ(textAsSprite->get_color().argb(), 0xFF112233u);
    EXPECT_FALSE(label->visible);

    // Scripts write through the same setters.
    core::Value gv{core::Ref<FlxSprite>(g)};
    // The group was hidden above, so showing it again proves that a scripted write also reaches
    // the members.
    core::Reflect::setProperty(gv, "visible", core::Value(true));
    core::Reflect::setProperty(gv, "angle", core::Value(45.0));
    EXPECT_TRUE(member->visible);
    EXPECT_DOUBLE_EQ(label->angle, 45);
}

// The group's bookkeeping (each member's slot, the holes) against a plain list
// doing the same steps the slow way, with members shared with a second group and
// the list changed from outside now and then.
TEST_F(FlxGroupTest, LookupsStayRightThroughEveryKindOfChange) {
    // A maximum of 0 means no limit, which the plain list relies on, as it grows without a cap.
    FlxTypedGroup<FlxBasic> g(0), other(0);
    std::vector<core::Ref<FlxBasic>> pool, model;
    // Twelve objects are few enough that repeated adds, holes and removals of absent members come
    // up often.
    for (int i = 0; i < 12; ++i) {
        pool.push_back(core::make<FlxBasic>());
        pool.back()->ID = i;
    }
    // The slow reference lookup: a scan by address that gives -1 for an absent object, matching
    // what indexOf must answer.
    auto find = [&](const FlxBasic* o) {
        for (std::size_t i = 0; i < model.size(); ++i)
            if (model[i].get() == o) return static_cast<int>(i);
        return -1;
    };
    // The fixed seed makes the sequence the same in each run, so the step number in a failure
    // message is enough to get back to it.
    std::mt19937 rng(7);
    for (int step = 0; step < 4000; ++step) {
        const core::Ref<FlxBasic>& o = pool[rng() % pool.size()];
        const int op = static_cast<int>(rng() % 9);
        const bool splice = rng() % 2;
        switch (op) {
        case 0:
        case 1:
            if (find(o.get()) < 0) {
                // An absent object goes into the first hole, or to the end if there is none; one
                // already present changes nothing.
                auto hole = std::find(model.begin(), model.end(), nullptr);
                if (hole != model.end())
                    *hole = o;
                else
                    model.push_back(o);
            }
            g.add(o);
            break;
        case 2: {
            // The index may lie one past the end. With 3 slots it runs from 0 to 4, and 4 is cut
            // back to 3, which appends.
            int at = static_cast<int>(rng() % (model.size() + 2));
            if (find(o.get()) < 0) {
                int p = std::min<int>(at, static_cast<int>(model.size()));
                // A hole exactly at the index is filled in place; anywhere else the later members
                // shift up by one.
                if (p < static_cast<int>(model.size()) && !model[p])
                    model[p] = o;
                else
                    model.insert(model.begin() + p, o);
            }
            g.insert(at, o);
            break;
        }
        case 3:
        case 4:
            if (int i = find(o.get()); i >= 0) {
                if (splice)
                    model.erase(model.begin() + i);
                else
                    model[i] = nullptr;
            }
            g.remove(o.get(), splice);
            break;
        case 5: // shared with another group
            // The model is left alone here: joining or leaving another group must not disturb the
            // slots this group has on record for the shared object.
            if (splice)
                other.add(o);
            else
                other.remove(o.get(), true);
            break;
        case 6:
            if (step % 5 == 0) {
                auto byId = [](int order, FlxBasic* a, FlxBasic* b) {
                    return a->ID < b->ID ? order : a->ID > b->ID ? -order : 0;
                };
                g.sort(byId);
                std::stable_sort(model.begin(), model.end(),
                                 [](const core::Ref<FlxBasic>& a, const core::Ref<FlxBasic>& b) {
                                     // Holes sort after objects and count as equal to each other,
                                     // which keeps this a valid ordering for stable_sort.
                                     if (!a || !b) return a && !b;
                                     return a->ID < b->ID;
                                 });
            }
            break;
        case 7: // changed from outside, as a screen that trims its list does
            if (!model.empty() && step % 3 == 0) {
                std::size_t i = rng() % model.size();
                model.erase(model.begin() + static_cast<long>(i));
                // The list is changed directly, without a call to the group, so any slots it
                // remembers are now wrong and the next lookup has to find that out.
                g.members.erase(g.members.begin() + static_cast<long>(i));
            }
            break;
        case 8:
            if (step % 97 == 0) {
                model.clear();
                g.clear();
            } else if (int i = find(o.get()); i >= 0 && splice) {
                const core::Ref<FlxBasic>& stranger = pool[rng() % pool.size()];
                // Only an object that is not in the list may come in, since replacing with a
                // present one would put it there twice.
                if (find(stranger.get()) < 0) {
                    model[i] = stranger;
                    g.replace(o.get(), stranger);
                }
            }
            break;
        }
        // ASSERT stops at the first difference; once the two lists part, all later steps would
        // fail as well and hide the cause.
        ASSERT_EQ(g.members, model) << "step " << step;
        for (const auto& p : pool)
            ASSERT_EQ(g.indexOf(p.get()), find(p.get())) << "step " << step;
        auto hole = std::find(model.begin(), model.end(), nullptr);
        ASSERT_EQ(g.getFirstNull(), hole == model.end() ? -1 : static_cast<int>(hole - model.begin()))
            << "step " << step;
    }
}

TEST_F(FlxGroupTest, SpriteGroupBoxFollowsAddsRemovesAndNestedGroups) {
    auto g = core::make<FlxSpriteGroup>(10, 10);
    auto a = core::make<FlxSprite>(0, 0), b = core::make<FlxSprite>(50, 40),
         c = core::make<FlxSprite>(20, 10);
    for (auto& s : {a, b, c})
        s->setSize(10, 10);
    g->add(a);
    g->add(b);
    g->add(c);
    // With the group at (10, 10) the members lie at (10, 10), (60, 50) and (30, 20). The box runs
    // from 10 to 70 and from 10 to 60.
    EXPECT_DOUBLE_EQ(g->get_width(), 60);
    EXPECT_DOUBLE_EQ(g->get_height(), 50);
    g->remove(b.get(), true);
    core::Value gv{core::Ref<FlxSprite>(g)};
    // Without the far member the box runs from 10 to 40, and a script must read that width
    // straight after the removal.
    EXPECT_EQ(core::Reflect::getProperty(gv, "width"), core::Value(30.0));
    EXPECT_DOUBLE_EQ(g->findMaxY(), 30);
    EXPECT_DOUBLE_EQ(g->get_height(), 20); // asked for: the box is worked out again

    // A member that moves on its own widens the box on the next update.
    c->x += 100;
    g->update(0);
    // The moved member now ends at 140, and 140 - 10 = 130.
    EXPECT_DOUBLE_EQ(g->get_width(), 130);

    // A nested group counts with its members' box, wherever it is itself.
    auto inner = core::make<FlxSpriteGroup>(500, 500);
    auto far = core::make<FlxSprite>(-300, -400);
    far->setSize(5, 5);
    inner->add(far);
    g->add(inner);
    // Each group adds its own offset: -300 + 500 + 10 = 210, plus the width of 5 gives 215.
    EXPECT_DOUBLE_EQ(g->findMaxX(), 215); // moved by both groups
    EXPECT_DOUBLE_EQ(g->findMaxY(), 115);
    EXPECT_DOUBLE_EQ(g->get_width(), 205);
    // A killed nested group no longer counts, so the width falls back to 130.
    inner->kill();
    g->updateBounds();
    EXPECT_DOUBLE_EQ(g->get_width(), 130);
    g->clear();
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    // An empty group answers 0, although it was created at x 10.
    EXPECT_DOUBLE_EQ(g->findMinX(), 0);

    // updateHitbox sizes the members from their frames, then the box.
    auto d = core::make<FlxSprite>(0, 0);
    d->makeGraphic(8, 4);
    d->scale->set(2, 2);
    g->add(d);
    // The 8x4 graphic at scale 2 gives the member a 16x8 hitbox, and the group's box then takes
    // the same size.
    g->updateHitbox();
    EXPECT_DOUBLE_EQ(d->width, 16);
    EXPECT_DOUBLE_EQ(g->get_width(), 16);
    EXPECT_DOUBLE_EQ(g->get_height(), 8);
}

// Layout code reads a group's size right after changing it, before any update: every change
// of the members must show in the getters at once.
TEST_F(FlxGroupTest, SpriteGroupSizeIsCurrentRightAfterEveryChangeOfItsMembers) {
    auto g = core::make<FlxSpriteGroup>(0, 0);
    auto a = core::make<FlxSprite>(0, 0), b = core::make<FlxSprite>(50, 40), c = core::make<FlxSprite>(20, 10);
    auto inner = core::make<FlxSpriteGroup>(0, 0);
    auto deep = core::make<FlxSprite>(0, 0);
    for (auto& s : {a, b, c, deep})
        s->setSize(10, 10);
    inner->add(deep);
    // One change and the box expected right after it. The steps build on each other, so moving,
    // dropping or adding one changes the numbers of those that follow.
    struct Step {
        const char* what;
        std::function<void()> change;
        double minX, minY, w, h;
    };
    // The lambdas run later, in the loop. For example, moving a to -40 while b ends at 60 gives a
    // width of 100, and growing b to 200 makes it end at 250, so the width becomes 290.
    const Step steps[] = {
        {"two adds", [&] { g->add(a), g->add(b); }, 0, 0, 60, 50},
        {"remove of the far member", [&] { g->remove(b.get(), true); }, 0, 0, 10, 10},
        {"add after a remove", [&] { g->add(c); }, 0, 0, 30, 20},
        {"remove of the last members", [&] { g->remove(a.get(), true), g->remove(c.get(), true); }, 0, 0, 0, 0},
        {"add into an emptied group", [&] { g->add(b); }, 50, 40, 10, 10},
        {"a member moved", [&] { g->add(a), a->setPosition(-40, 0); }, -40, 0, 100, 50},
        {"a member grown, as a longer text", [&] { b->setSize(200, 10); }, -40, 0, 290, 50},
        {"a member scaled and its hitbox updated",
         [&] {
             a->makeGraphic(10, 10);
             a->scale->set(3, 3);
             a->updateHitbox();
         },
         -40, 0, 290, 50},
        {"a member shrunk back", [&] { b->setSize(10, 10), a->setPosition(0, 0); }, 0, 0, 60, 50},
        {"a nested group's member moved", [&] { g->add(inner), deep->setPosition(-100, -20); }, -100, -20, 160, 70},
        {"the nested group removed", [&] { g->remove(inner.get(), true); }, 0, 0, 60, 50},
    };
    for (const Step& step : steps) {
        step.change();
        SCOPED_TRACE(step.what);
        EXPECT_DOUBLE_EQ(g->get_width(), step.w);
        EXPECT_DOUBLE_EQ(g->get_height(), step.h);
        // The emptied group has no edges to compare, so its step is checked for size alone.
        if (step.w > 0) {
            EXPECT_DOUBLE_EQ(g->findMinX(), step.minX);
            EXPECT_DOUBLE_EQ(g->findMinY(), step.minY);
        }
        // Read through a plain sprite or object too, as generic code does.
        const flixel::FlxObject& asObject = *g;
        EXPECT_DOUBLE_EQ(asObject.get_width(), step.w);
        // The midpoint counts from the group's own x, which stays 0, and not from the box's left
        // edge: with a width of 290 and a left edge of -40 it is still 145.
        EXPECT_DOUBLE_EQ(g->getMidpoint(core::make<flixel::math::FlxPoint>())->x, step.w / 2);
    }
}

TEST_F(FlxGroupTest, SpriteGroupRecycleOffsetsNewMembersAndRevivedOnesFollowTheGroup) {
    auto g = core::make<FlxSpriteGroup>(100, 200);
    // A new member comes in at the group's offset, as add puts it.
    auto made = g->recycle<FlxSprite>([] { return core::make<FlxSprite>(5, 6); });
    // The factory's own position is kept and the group's is added: 5 + 100 and 6 + 200.
    EXPECT_DOUBLE_EQ(made->x, 105);
    EXPECT_DOUBLE_EQ(made->y, 206);
    // The first member is alive, so this makes a second one, which starts at 0, 0 and lands on the
    // group's position.
    auto plain = g->recycle();
    EXPECT_DOUBLE_EQ(plain->x, 100);
    EXPECT_DOUBLE_EQ(plain->y, 200);
    EXPECT_EQ(g->length(), 2);

    // A dead member moved with the group and comes back in its slot where the group is now.
    made->kill();
    // The group moves by 200 in both directions and takes the dead member along, from 105 to 305
    // and from 206 to 406.
    g->setPosition(300, 400);
    auto again = g->recycle();
    EXPECT_EQ(again, made);
    EXPECT_EQ(g->group->indexOf(again.get()), 0);
    EXPECT_TRUE(again->alive && again->exists);
    // Reviving must not add the offset a second time, which would give 605 here.
    EXPECT_DOUBLE_EQ(again->x, 305);
    EXPECT_DOUBLE_EQ(again->y, 406);

    // Scripts recycle the same way.
    auto fromScript = core::make<FlxSpriteGroup>(40, 50);
    core::Value gv{core::Ref<FlxSprite>(fromScript)};
    core::Value recycle = core::Reflect::getProperty(gv, "recycle");
    ASSERT_TRUE(recycle.isFunction());
    // The class to create, then an empty value in place of the factory.
    core::Value args[] = {core::Value(&core::classOf<FlxSprite>()), core::Value()};
    // The function was read as a property and is called without naming the group, so the value has
    // to carry its group with it.
    core::Value got = recycle.call(core::Args(args, 2));
    auto sprite = got.instance<FlxSprite>();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(fromScript->length(), 1);
    EXPECT_DOUBLE_EQ(sprite->x, 40);
    EXPECT_DOUBLE_EQ(sprite->y, 50);
}
