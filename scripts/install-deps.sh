#!/bin/sh
# Installs the Debian packages of the groups named on the command line (scripts/packages.list) that are
# not installed yet.
#
# Usage: install-deps.sh GROUP...   Exit status 2 for a group the list does not have.
set -e
list="$(cd "$(dirname "$0")" && pwd)/packages.list"
packages=""
for group in "$@"; do
    case $group in
    *[!a-z0-9-]* | "") line="" ;;
    *) line=$(sed -n "s/^$group:[[:space:]]*//p" "$list") ;;
    esac
    if [ -z "$line" ]; then
        echo "install-deps.sh: $list has no group '$group'" >&2
        exit 2
    fi
    packages="$packages $line"
done
missing=""
for package in $packages; do
    case " $missing " in *" $package "*) continue ;; esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "Installing:$missing"
$as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
