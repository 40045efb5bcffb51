#pragma once
// The keys of a study case, each once: its spelling in case files, the
// command line, the Python module and the study window ("process.speed"),
// what it holds, its dimension, its name, symbol and help text, and where in
// a Case its value lives. The case files' reader and writer, the CLI's help,
// the Python module's velmora.case_keys() and the study window's fields are
// all built from this table.
//
// Adding a key: add its member to the Case (study_case.h) and one row to the
// table in case_keys.cpp, in case-file order (a quantity: kind Quantity with
// its Dimension, whose units cases/units.cpp lists; a plain number: Number;
// a choice: Choice with the names in the order of its enum), with `uses`:
// the cases that read it and how they need it. Then its physics: the engine
// that uses it and case_checks.cpp for its limits. What a case file must
// give, and what a written case holds, follow from `uses`, `partner` and
// `needs` (cases/case_needs.cpp, cases/case_writer.cpp). The study window
// builds its form from the table: a group box for each group, in the
// table's order a row for each key of the group (a chooser for a Choice, a
// field for a quantity or a number, one chooser for two partners); a key of
// group None gets no row there. A row is shown where the case needs its key
// as given, defaulted, optional or a search's start, or where the key picks
// which uses of others apply (PicksUses); so a key's uses also decide its
// row, and a new key needs no change to the window.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "study/dimension.h"
#include "study/study_case.h"

namespace velmora::study {

enum class KeyKind {
    Quantity,   // a number with a unit of `dimension`
    Number,     // a plain number
    Choice,     // one of `choices`
    TablePath,  // the file of a tabulated gap
};

// The group of the study window the key's field is shown in; None: the
// window has no field for it (a case file, the command line and the Python
// module still take it).
enum class KeyGroup { Blade, Liquid, Process, Mode, Roll, None };

// What else the study window shows in the unit chosen at the key's field:
// positions along the blade, gaps and film thicknesses, pressures, speeds,
// forces per unit width, angles (a mounted blade's turns), viscosities (the
// apparent ones of a result). At most one key has each role.
enum class UnitRole { None, Position, Gap, Pressure, Speed, Load, Angle, Viscosity };

// Where a key's value lives in a Case: a plain double, an optional one, or
// the index of a choice's enum.
struct KeySlot {
    double* plain = nullptr;
    std::optional<double>* optional = nullptr;
};

// What a case gives and solves, from process.mode and process.solve_for:
// Gap (both gaps given), Load (the exit gap found from the load), and the
// two target modes (the speed, or the load, found from the coat weight).
enum class Task { Gap, Load, TargetSpeed, TargetLoad };
// The backing roll: rigid, or with a soft cover (roll.cover_thickness above zero).
enum class RollCover { Rigid, Soft };

Task TaskOf(const Case& c);
RollCover RollCoverOf(const Case& c);

// A set of the values of one of the enums above (or of the Case's), for the
// cases that use a key. The empty set stands for every value.
template <class E>
struct Among {
    unsigned bits = 0;
    constexpr bool Holds(E e) const { return bits == 0 || (bits >> static_cast<unsigned>(e) & 1u) != 0; }
    constexpr bool Restricts() const { return bits != 0; }
};
template <class E, class... More>
constexpr Among<E> Of(E first, More... more) {
    return {((1u << static_cast<unsigned>(first)) | ... | (1u << static_cast<unsigned>(more)))};
}

// How a case that uses a key needs it.
enum class Need {
    Given,      // it must be given
    Either,     // it or its `partner` must be given, not both
    Defaulted,  // it may be left out: the case's own value stands
    Optional,   // it may be left out: then it is unknown (an optional value)
    Start,      // it may be left out: the engine finds it, starting from its value
    Solved,     // the engine finds it: a case file leaves it out, results show it
    FromTable,  // the gap table gives it: given, it is a mistake; a case file names the table instead
    Refused,    // given, it is a mistake
    Ignored,    // the case does not read it; given, it is ignored
};

// The cases a KeyUse is for: those whose shape, mounting, liquid model, task
// and roll are all in its sets; and how they need the key. A new choice that
// decides which keys a case reads gets a set here, in Covers, and in the
// names of cases/case_needs.cpp's messages.
struct KeyUse {
    Among<GapShape> shapes = {};
    Among<Mounting> mountings = {};
    Among<LiquidModel> models = {};
    Among<Task> tasks = {};
    Among<RollCover> rolls = {};
    Need need = Need::Given;

    bool Covers(const Case& c) const;
};

// A key's uses, the first that covers a case applies; a case none covers
// ignores the key.
struct KeyUses {
    std::array<KeyUse, 5> list{};
    int count = 0;
};
constexpr KeyUses Uses(KeyUse a) { return {{a}, 1}; }
constexpr KeyUses Uses(KeyUse a, KeyUse b) { return {{a, b}, 2}; }
constexpr KeyUses Uses(KeyUse a, KeyUse b, KeyUse c) { return {{a, b, c}, 3}; }
constexpr KeyUses Uses(KeyUse a, KeyUse b, KeyUse c, KeyUse d) { return {{a, b, c, d}, 4}; }
constexpr KeyUses Uses(KeyUse a, KeyUse b, KeyUse c, KeyUse d, KeyUse e) { return {{a, b, c, d, e}, 5}; }

struct CaseKey {
    std::string_view key = {};     // "blade.exit_gap"
    KeyKind kind = KeyKind::Quantity;
    Dimension dimension = Dimension::None;
    std::string_view label = {};   // "Exit gap"
    std::string_view symbol = {};  // "H0", as in the equations of the physics notes
    std::string_view help = {};    // one or two plain sentences
    KeyGroup group = KeyGroup::Blade;
    std::string_view shown_unit = {};   // the unit a new study window shows
    UnitRole unit_role = UnitRole::None;
    std::string_view start = {};        // the default case's value ("40.0 mm"); empty: not set
    bool may_be_empty = false;     // the study window may leave it empty (density, solids)
    std::array<std::string_view, 3> choices{};  // Choice: names in the order of the enum, "" unused
    std::array<std::string_view, 3> choice_labels{};  // Choice: the same as the study window names them
    KeySlot (*slot)(Case&) = nullptr;           // Quantity, Number
    int (*read_choice)(const Case&) = nullptr;  // Choice
    void (*write_choice)(Case&, int) = nullptr;
    KeyUses uses = {};              // the cases that read the key, and how
    std::string_view partner = {};  // Either: the other key of the two, one of them with an optional value
    std::string_view needs = {};    // a key that must be given too when this one is
    // A quantity whose value also picks which uses of other keys apply (a
    // cover thickness of zero: a rigid roll), so it is offered wherever the
    // case reads it or not. A choice needs no mark: PicksUses tries its
    // other choices.
    bool chooses = false;
};

// Every key, in case-file order.
std::span<const CaseKey> CaseKeys();
// The key spelled `key`; nullptr when there is none.
const CaseKey* FindCaseKey(std::string_view key);
// A Quantity or a Number: a sweep may vary it.
bool IsNumeric(const CaseKey& k);
// The use of `k` that applies to `c`; nullptr when `c` ignores it.
const KeyUse* UseIn(const CaseKey& k, const Case& c);
// How `c` needs `k` (Ignored when no use applies).
Need NeedIn(const CaseKey& k, const Case& c);
// Whether another value of `k` would change how `c` needs some other key:
// for a choice, one of its other choices does; a key marked `chooses`
// always. The study window offers such a key where `c` ignores it too (the
// mounting of a rigid blade, the thickness of a rigid roll's cover).
bool PicksUses(const CaseKey& k, const Case& c);
// Whether `c` holds a value of `k`: a plain number or a choice always does,
// an optional one when set.
bool HoldsValue(const CaseKey& k, const Case& c);
// Whether the key's value is optional in a Case (the angle, the density, ...).
bool HasOptionalValue(const CaseKey& k);

}  // namespace velmora::study
