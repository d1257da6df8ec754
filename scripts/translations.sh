#!/usr/bin/env bash
# The program's English catalogue. The Chinese texts in the source are the messages; xgettext
# gathers every Translate(context, text) and TranslatableText(context, text) of the shell tool and
# the logic layer (the window's texts are Qt's) into po/quarrow-server-interface.pot.
# Usage: scripts/translations.sh update   regenerate the .pot and merge new messages into po/en.po
#        scripts/translations.sh check    fail on a stale .pot or a message en.po leaves untranslated
#                                         or fuzzy
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pot=po/quarrow-server-interface.pot
po=po/en.po

sources() {
  find cli src -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/ui/*' -not -path 'src/platform/qt/*' |
    LC_ALL=C sort
}

extract() {
  sources | xgettext --files-from=- --output="$1" --from-code=UTF-8 --language=C++ \
    --keyword= --keyword=Translate:1c,2 --keyword=TranslatableText:1c,2 --keyword=TranslatedView:1c,2 --keyword=CliText:1 --keyword=MarkedText:1 \
    --add-comments=TRANSLATORS: --add-location=file --sort-by-file --no-wrap \
    --package-name=quarrow-server-interface --msgid-bugs-address=interface@quarrow.org
}

# Chinese texts of the sources outside any of those calls: messages the catalogue would miss. Not
# looked at: the crash reporter and the window program (their texts are the window's) and the
# status log's elision marker, which the log reads back.
unwrapped() {
  local work=$1
  sources | grep -v -e '^src/crash/' -e '^src/app/' -e '^src/views/StatusLogText.cpp$' |
    xgettext --files-from=- --output="$work/all.pot" --extract-all --from-code=UTF-8 --language=C++ \
      --add-location=file --no-wrap 2>/dev/null
  sed '/^msgctxt /d' "$work/fresh.pot" | msguniq --no-wrap --output-file="$work/messages.pot" 2>/dev/null
  # Those of all.pot that are no message: all.pot less what it has in common with the messages.
  [ -f "$work/all.pot" ] || return 0
  msgcomm --more-than=1 --no-wrap --output-file="$work/common.pot" "$work/all.pot" "$work/messages.pot" 2>/dev/null
  if [ -f "$work/common.pot" ]; then
    msgcat --unique --no-wrap --output-file="$work/outside.pot" "$work/all.pot" "$work/common.pot" 2>/dev/null
  else
    cp "$work/all.pot" "$work/outside.pot"
  fi
  [ -f "$work/outside.pot" ] || return 0
  LC_ALL=C.UTF-8 msggrep --msgid --extended-regexp --regexp='[一-龥]' --no-wrap "$work/outside.pot" |
    grep -v '^#, fuzzy' | grep -A3 '^#:' | grep -v '^--$' || true
}

# The .pot without its creation time, which changes on every extraction.
timeless() { grep -v '^"POT-Creation-Date: ' "$1"; }

case "${1:-}" in
update)
  extract "$pot"
  msgmerge --quiet --update --backup=off --no-fuzzy-matching --add-location=file --no-wrap "$po" "$pot"
  msgattrib --no-obsolete --no-wrap --output-file="$po" "$po"
  echo "translations: $pot and $po updated; translate the empty msgstr entries of $po"
  ;;
check)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  extract "$work/fresh.pot"
  if ! diff -u <(timeless "$pot") <(timeless "$work/fresh.pot") >"$work/pot.diff"; then
    cat "$work/pot.diff"
    echo "FAIL: $pot is out of date; run scripts/translations.sh update and translate what is new" >&2
    exit 1
  fi
  outside=$(unwrapped "$work")
  if [ -n "$outside" ]; then
    echo "$outside" >&2
    echo "FAIL: these Chinese texts are not wrapped in Translate, TranslatableText, MarkedText or CliText" >&2
    exit 1
  fi
  msgmerge --quiet --no-fuzzy-matching --output-file="$work/merged.po" "$po" "$work/fresh.pot"
  msgfmt --check --output-file=/dev/null "$po"
  statistics=$(LC_ALL=C msgfmt --statistics --output-file=/dev/null "$work/merged.po" 2>&1)
  echo "$po: $statistics"
  if grep -Eq 'fuzzy|untranslated' <<<"$statistics"; then
    msgattrib --only-fuzzy --no-obsolete --no-wrap "$work/merged.po" >&2
    msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po" >&2
    echo "FAIL: every message needs its English translation in $po (run scripts/translations.sh update)" >&2
    exit 1
  fi
  ;;
*)
  echo "usage: $0 update|check" >&2
  exit 2
  ;;
esac
