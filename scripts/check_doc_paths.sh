#!/usr/bin/env bash
# Checks that every file a document names exists in the tree, so a move
# cannot leave a map pointing nowhere:
#   bash scripts/check_doc_paths.sh [DOC...]   (default: docs/architecture.md)
# A name with a folder in it must exist as written (from the top, or from
# src/ for an include name such as "game/game.h"); a bare file name must be
# some file's name in the tree; a bare name in the Tests section must be the stem
# of a test, benchmark or harness file. Files the build or the game makes
# (data files, icons, the table, saved games, screenshots, build/ and ~/)
# are not looked for. Prints each missing name; exit status 1 if any.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ $# -gt 0 ] || set -- docs/architecture.md

made_by_build='^(skarn2\.dat|graphics\.dat|sounds\.dat|skarn\.exe|skarn\.ico|skarn25\.hsc|skarn25\.pcx|skarn_icon_xpm\.cpp|skarn-SIZE\.png|\*\.svg|sounds\.dat#THEME)$'
# The files of the tree: git's list in a clone; elsewhere (an unpacked
# archive, a machine without git) every file outside the build folders.
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tracked=$(git ls-files)
else
  tracked=$(find . \( -name .git -o -name 'build*' \) -prune -o -type f -print | sed 's|^\./||')
fi
missing=0

miss() { echo "$1: missing: $2"; missing=1; }

for doc in "$@"; do
  # Names with a folder, in backticks or in the code blocks.
  while read -r name; do
    name=${name%[.,;:)]}
    case $name in build/* | '~'* | */) name=${name%/} ;; esac
    case $name in build* | '~'*) continue ;; esac
    [ -e "$name" ] || [ -e "src/$name" ] || miss "$doc" "$name"
  done < <(grep -oE '(`[^` ]*/[^` ]*`|(src|tools|tests|bench|fuzz|dist|scripts|docs)/[A-Za-z0-9_./-]+)' "$doc" |
           tr -d '`"' | sort -u)

  # Bare file names: some tracked file must carry the name.
  while read -r name; do
    [[ $name =~ $made_by_build ]] && continue
    grep -qE "(^|/)${name//./\\.}$" <<<"$tracked" || miss "$doc" "$name"
  done < <(grep -oE '`[A-Za-z0-9_.*#-]+\.[a-z]{1,4}`' "$doc" | tr -d '`' | sort -u)

  # Bare names in the table of tests: the stem of a file under tests/, fuzz/ or bench/.
  while read -r name; do
    pattern=${name//\*/[A-Za-z0-9_]*}
    grep -qE "^(tests|fuzz|bench)/.*/?${pattern}\.[a-z]+$" <<<"$tracked" || miss "$doc" "$name"
  done < <(sed -n '/^## Tests/,/^## /p' "$doc" | grep '^|' | grep -oE '`[A-Za-z0-9_*]+`' | tr -d '`' | sort -u)
done
exit $missing
