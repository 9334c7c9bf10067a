/*
 * Moves legacy items into a data folder that does not exist yet, and puts them back when a move
 * fails. Migration::run picks the items worth moving, moves whole folders before single files, and
 * ends in finish or roll_back. The list of completed moves links these steps: roll_back walks it
 * backwards, and finish uses it to delete copied originals and clear emptied folders. The
 * existence of the target is the only sign that migration is done, so a full rollback has to leave
 * no target behind. The messages gathered on the way are logged last.
 */
#include "kestrune_paths/legacy_migration.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "kestrune_paths/data_home.hpp"
#include "kestrune_paths/file_tree.hpp"
#include "path_prefix.hpp"
#include "system_ops.hpp"

namespace kestrune_paths {

std::string_view to_string(MigrationAction action) {
    return action == MigrationAction::Copied ? "Copied" : "Renamed";
}

std::string_view to_string(MigrationOutcome::Kind kind) {
    switch (kind) {
        case MigrationOutcome::Kind::ExplicitHome:
            return "ExplicitHome";
        case MigrationOutcome::Kind::AlreadyPresent:
            return "AlreadyPresent";
        case MigrationOutcome::Kind::NothingToMigrate:
            return "NothingToMigrate";
        case MigrationOutcome::Kind::Migrated:
            return "Migrated";
        case MigrationOutcome::Kind::KeptLegacy:
            return "KeptLegacy";
        case MigrationOutcome::Kind::RollbackIncomplete:
            return "RollbackIncomplete";
    }
    return "Unknown";
}

void LegacyPathEntry::remove_empty_parents() const {
    if (!root) return;
    std::filesystem::path folder = source.parent_path();
    // With source /r/a/b/f and root /r this tries /r/a/b, then /r/a, and stops at /r. A folder
    // that still holds something cannot be removed, which ends the walk.
    while (lies_inside(folder, *root) && remove_empty_dir(folder)) {
        folder = folder.parent_path();
    }
}

namespace {

using Kind = MigrationOutcome::Kind;

std::string text(const std::filesystem::path& path) {
    return path.string();
}

// One migration attempt, good for a single run(). It keeps references to the target, plan, hooks
// and messages, so the caller's objects must outlive it and the plan must not change meanwhile,
// because moves refer to entries by index.
class Migration {
public:
    Migration(const std::filesystem::path& target, const std::vector<LegacyPathEntry>& plan,
              const MigrationHooks& hooks, std::vector<std::string>& messages)
        : target_(target), plan_(plan), hooks_(hooks), messages_(messages) {}

    MigrationOutcome run() {
        // A data folder whose state cannot be read is left alone, like one
        // that exists: moving into it could only fail half-way.
        if (auto present = entry_exists(target_); !present || *present) return {Kind::AlreadyPresent};

        std::vector<std::size_t> pending = items_to_move();
        if (pending.empty()) {
            // A failure here is only reported; the outcome stays NothingToMigrate.
            if (auto made = create_private_dirs(target_); !made) {
                say("could not create {}: {}", text(target_), made.error().message());
            }
            return {Kind::NothingToMigrate};
        }

        // The whole-folder moves go first, so that single files land inside the
        // folder they carried in.
        std::stable_sort(pending.begin(), pending.end(), [&](std::size_t a, std::size_t b) {
            // The stable sort keeps plan order within both groups: relatives "a", "", "b" become
            // "", "a", "b".
            return plan_[a].relative.empty() && !plan_[b].relative.empty();
        });

        for (std::size_t index : pending) {
            if (!move_entry(index)) return roll_back();
        }
        return finish(Kind::Migrated);
    }

private:
    template <typename... Args>
    void say(fmt::format_string<Args...> format, Args&&... args) {
        messages_.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    std::filesystem::path destination(std::size_t index) const { return path_in(target_, plan_[index].relative); }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) const {
        // Both the moves and their undoing go through here, so a test hook can make either fail.
        return hooks_.rename ? hooks_.rename(from, to) : rename_no_replace(from, to);
    }

    std::vector<std::size_t> items_to_move() {
        std::vector<std::size_t> pending;
        for (std::size_t i = 0; i < plan_.size(); ++i) {
            const auto& entry = plan_[i];
            auto present = entry_exists(entry.source);
            // Only a source known to be missing is skipped; one that cannot be
            // inspected is tried, so that a failure keeps the legacy places.
            if (present && !*present) continue;
            // An empty folder has nothing to carry over, so it is skipped even when it cannot be
            // removed. A link to an empty folder is not a real folder and stays a candidate.
            if (present && is_real_dir(entry.source) && is_empty_dir(entry.source)) {
                if (remove_empty_dir(entry.source)) {
                    say("removed empty legacy folder {}", text(entry.source));
                    entry.remove_empty_parents();
                }
                continue;
            }
            pending.push_back(i);
        }
        return pending;
    }

    // Returns false on a move failure (already reported).
    bool move_entry(std::size_t index) {
        // True means the migration may go on, also for an item that was left where it is; only
        // false starts the rollback.
        const auto& entry = plan_[index];
        const std::filesystem::path dest = destination(index);

        std::filesystem::path source = entry.source;
        bool redirected = false;
        for (const auto& carried : whole_moves_) {
            // A whole-folder move has already carried this item along, so its legacy path is
            // stale. If /old/cfg became the target, /old/cfg/x.json is now looked for at x.json in
            // the target and moved from there to its own place.
            auto rest = strip_prefix(entry.source, carried);
            if (!rest || rest->empty()) continue;
            const std::filesystem::path inside = target_ / *rest;
            auto present = entry_exists(inside);
            // The item is no longer in the carried folder, for example because a duplicate entry
            // moved it already, so nothing is left to do.
            if (present && !*present) return true;
            source = inside;
            redirected = true;
            break;
        }

        auto dest_present = entry_exists(dest);
        if (!dest_present) return fail(source, dest, dest_present.error().message());
        // An existing destination is never replaced. This also settles a second whole-folder
        // entry: the first one created the target, so the second stays in its legacy place.
        if (*dest_present) {
            say("kept {} because {} already exists", text(source), text(dest));
            return true;
        }

        if (auto made = create_private_dirs(dest.parent_path()); !made) {
            return fail(source, dest, made.error().message());
        }

        MigrationAction action = MigrationAction::Renamed;
        if (const std::error_code renamed = rename(source, dest); renamed) {
            // A rename cannot cross file systems, so the item is copied instead. The original
            // stays until finish, which means undoing this move only has to delete the copy.
            if (renamed.value() == EXDEV) {
                if (auto copied = copy_tree(source, dest); !copied) {
                    (void)remove_path(dest);
                    return fail(source, dest, copied.error().message());
                }
                action = MigrationAction::Copied;
            } else if (!landed_anyway(source, dest)) {
                return fail(source, dest, renamed.message());
            }
        }
        // Recorded only once the item has landed, so a rollback never touches a move that did not
        // happen. `source` may lie inside the target when the item was redirected.
        moved_.push_back({source, index, action, redirected});
        // The legacy path is stored, not the path actually moved, because later entries are
        // matched against it by their own legacy paths.
        if (entry.relative.empty()) whole_moves_.push_back(entry.source);
        return true;
    }

    // A rename that reports an error but left the item at its destination.
    static bool landed_anyway(const std::filesystem::path& source, const std::filesystem::path& dest) {
        // Both checks must succeed: a path whose state cannot be read does not count as landed.
        auto source_present = entry_exists(source);
        auto dest_present = entry_exists(dest);
        return source_present && !*source_present && dest_present && *dest_present;
    }

    bool fail(const std::filesystem::path& source, const std::filesystem::path& dest, const std::string& error) {
        say("could not move {} to {}: {}", text(source), text(dest), error);
        return false;
    }

    MigrationOutcome roll_back() {
        bool complete = true;
        undone_.assign(moved_.size(), false);
        // Once an item cannot be put back, the data folder stays in use, so
        // the earlier moves (the whole-folder move among them, which went
        // first) are kept with it: undoing them would leave the data folder
        // without the user's files while it is the one in use.
        for (std::size_t i = moved_.size(); complete && i-- > 0;) {
            // Going backwards puts a redirected file back into the carried folder before that
            // folder itself returns to its legacy place.
            const MovedItem& item = moved_[i];
            const std::filesystem::path dest = destination(item.entry_index);
            if (item.action == MigrationAction::Copied) {
                // The legacy item is still in place, so a copy left behind
                // loses nothing.
                if (auto removed = remove_path(dest); !removed) {
                    say("could not undo {}: {}", text(dest), removed.error().message());
                } else {
                    undone_[i] = true;
                }
                // `complete` stays true here; if the leftover copy keeps the target in place, the
                // check after the loop still ends in RollbackIncomplete.
                continue;
            }
            if (auto made = create_private_dirs(item.source.parent_path()); !made) {
                say("could not undo {}: {}", text(dest), made.error().message());
                complete = false;
            } else if (const std::error_code back = rename(dest, item.source); back) {
                say("could not undo {}: {}", text(dest), back.message());
                complete = false;
            } else {
                undone_[i] = true;
            }
        }

        // Clears the folders created for nested destinations. Left behind, they would make the
        // next start report AlreadyPresent and never retry.
        remove_empty_tree(target_);
        const std::filesystem::path parent = target_.parent_path();
        if (is_real_dir(parent) && is_empty_dir(parent)) remove_empty_dir(parent);

        auto still_there = entry_exists(target_);
        // Legacy places are used again only if each rename was undone and the target is known to
        // be gone; a target that cannot be inspected counts as still there.
        if (complete && still_there && !*still_there) {
            say("kept legacy folders; will retry on next start");
            return {Kind::KeptLegacy};
        }
        say("rollback incomplete; using {}", text(target_));
        return finish(Kind::RollbackIncomplete);
    }

    MigrationOutcome finish(Kind kind) {
        std::uint64_t renamed = 0;
        std::uint64_t copied = 0;
        for (std::size_t i = 0; i < moved_.size(); ++i) {
            // An item the rollback put back (or whose copy it removed) did not
            // move: its legacy original must stay and is not reported as moved.
            if (i < undone_.size() && undone_[i]) continue;
            const MovedItem& item = moved_[i];
            const LegacyPathEntry& entry = plan_[item.entry_index];
            if (item.action == MigrationAction::Copied) {
                // An original that cannot be deleted is only reported; the item still counts as
                // copied, since its data is in the target.
                if (auto removed = remove_path(item.source); !removed) {
                    say("copied but could not remove {}: {}", text(item.source), removed.error().message());
                }
                ++copied;
            } else {
                ++renamed;
            }
            say("moved {} ({})", text(entry.source), to_string(item.action));
            if (item.redirected) {
                std::filesystem::path folder = item.source.parent_path();
                // The item came from inside the target, so the emptied folders to clear are there,
                // up to but not including the target itself.
                while (lies_inside(folder, target_) && remove_empty_dir(folder))
                    folder = folder.parent_path();
            } else {
                entry.remove_empty_parents();
            }
        }
        // Counts are returned for Migrated only; an incomplete rollback leaves them at zero, and
        // its messages name the items that stayed moved.
        if (kind == Kind::Migrated) return {kind, renamed, copied};
        return {kind};
    }

    const std::filesystem::path& target_;
    const std::vector<LegacyPathEntry>& plan_;
    const MigrationHooks& hooks_;
    std::vector<std::string>& messages_;
    std::vector<MovedItem> moved_;
    // Parallel to moved_ after a rollback and empty without one, which is why finish checks the
    // size before reading it.
    std::vector<bool> undone_;
    std::vector<std::filesystem::path> whole_moves_;
};

void write_log(const std::filesystem::path& target, const MigrationReport& report) {
    if (report.messages.empty()) return;
    std::filesystem::path folder = target;
    if (report.outcome.kind == Kind::KeptLegacy) {
        // The target is gone after a full rollback, so the log goes to the legacy folder that
        // stands for the whole data folder. Without such an entry the target remains the choice
        // and the next check skips the log.
        if (auto legacy = migrated_file(report.plan, {})) folder = *legacy;
    }
    // The log must not create the folder, because an existing target would stop the next start
    // from migrating.
    if (!is_real_dir(folder)) return;

    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before 1970 gives a negative count, which is written as 0. At second 100 a line
    // reads "100 moved /old/f (Renamed)".
    const auto seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    std::vector<std::string> lines;
    lines.reserve(report.messages.size());
    for (const auto& message : report.messages)
        lines.push_back(fmt::format("{} {}\n", seconds, message));
    append_lines(folder / file_names::kMigrationLog, lines);
}

}  // namespace

MigrationReport migrate_legacy_folders(const std::filesystem::path& target, std::vector<LegacyPathEntry> plan,
                                       const MigrationHooks& hooks) {
    MigrationReport report;
    // The plan has to be in the report before Migration is built, since Migration refers to it
    // there.
    report.plan = std::move(plan);
    report.outcome = Migration(target, report.plan, hooks, report.messages).run();
    write_log(target, report);
    return report;
}

}  // namespace kestrune_paths
