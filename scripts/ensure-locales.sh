#!/usr/bin/env bash
# Generates the locales that the tests format dates and numbers under.
set -euo pipefail
locales=(en_US de_DE fr_FR)

have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
missing=()
for name in "${locales[@]}"; do
  canonical=$(echo "$name.utf8" | tr 'A-Z' 'a-z')
  grep -qx "$canonical" <<<"$have" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
for name in "${missing[@]}"; do
  echo "Generating locale $name.UTF-8"
  "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
done
