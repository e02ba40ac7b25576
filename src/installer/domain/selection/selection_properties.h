#pragma once

// The unit properties the selection keeps its state in.

namespace EnterpriseInstaller::SelectionProperty {

// Present: the unit is selectable; "1": selected.
inline constexpr char kState[] = "selection.state";
// Escaped ";" lists of unit ids.
inline constexpr char kDepends[] = "selection.depends";
inline constexpr char kExtends[] = "selection.extends";
// Present: selected and deselected along with what needs or anchors it.
inline constexpr char kSupportive[] = "selection.supportive";
inline constexpr char kDisabled[] = "selection.disabled";
inline constexpr char kDisabledReason[] = "selection.disabled.reason";
inline constexpr char kNoLongerUsed[] = "selection.noLongerUsed";
// Names the unit in the reason given to those disabled because of it.
inline constexpr char kDisplayName[] = "displayName";

}  // namespace EnterpriseInstaller::SelectionProperty
