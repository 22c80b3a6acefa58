/*
 * Lists the language-bound button pairs to show for a language, a window stage and a package mode.
 */
#include "window_logic/button_rule.h"

#include "window_logic/language_table.h"

namespace vetrolet::app {

std::vector<RulePair> visible_pairs(int language, int window_state, int package_mode) {
    if (ui::language_row(language) == nullptr) return {};
    std::vector<RulePair> pairs;
    if (window_state == STATE_READY) {
        // Only mode 2 offers Delete and only mode 1 offers Install. For example, ready with mode 0
        // gives Browse, Exit, PreviewClose1 and PreviewClose2.
        if (package_mode == 2) {
            pairs.push_back(RulePair::Delete);
        } else if (package_mode == 1) {
            pairs.push_back(RulePair::Install);
        }
        pairs.push_back(RulePair::Browse);
    } else if (window_state == STATE_FINISHED) {
        pairs.push_back(RulePair::Finish);
    }
    pairs.push_back(RulePair::Exit);
    pairs.push_back(RulePair::PreviewClose1);
    pairs.push_back(RulePair::PreviewClose2);
    return pairs;
}

}  // namespace vetrolet::app
