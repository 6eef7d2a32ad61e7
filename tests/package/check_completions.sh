#!/usr/bin/env bash
# The shell completions as the shells use them: bash through bash-completion
# with the words of a command line, fish through `complete -C`, zsh through
# compinit's table of commands (its completions need a terminal to run).
# Usage: check_completions.sh COMPLETIONS_DIR FIXTURES_DIR
set -uo pipefail
dir=$1
fixtures=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# bash: the completions offered for the last word, joined with "|".
bash_offers() {
  bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=(); "$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")"
    IFS="|"; echo "${COMPREPLY[*]}"' _ "$@"
}
expect_bash() {
  local file=$1 expected=$2; shift 2
  local got
  got=$(cd "$fixtures" && bash_offers "$dir/$file" "$@")
  [ "$got" = "$expected" ] || fail "bash '$*': got '$got', expected '$expected'"
}
expect_bash varnel-cli.bash 'inspect|compare|baseline|report|example|check|help' varnel-cli ''
expect_bash varnel-cli.bash 'baseline' varnel-cli ba
expect_bash varnel-cli.bash '--help|--version' varnel-cli -
expect_bash varnel-cli.bash 'html|json|txt' varnel-cli report --format ''
expect_bash varnel-cli.bash '--format' varnel-cli report --f
expect_bash varnel-cli.bash 'possible\ secrets' varnel-cli compare --filter po
expect_bash varnel-cli.bash 'present' varnel-cli baseline --filter pr
expect_bash varnel-cli.bash 'type\ mismatch' varnel-cli baseline --filter ty
expect_bash varnel-cli.bash '' varnel-cli compare --filter present
expect_bash varnel-cli.bash '--help|--reveal|--pretty|--filter|--search|--format|--color|--fail-on|--expect-different|--extended|--type|--stdin-filename|--secrets|--' varnel-cli compare -
expect_bash varnel-cli.bash 'json|text' varnel-cli compare --format ''
expect_bash varnel-cli.bash 'sarif' varnel-cli check --format s
expect_bash varnel-cli.bash 'warning' varnel-cli check --fail-on w
expect_bash varnel-cli.bash 'always' varnel-cli check --color al
expect_bash varnel-cli.bash '--write-accepted' varnel-cli check --w
expect_bash varnel-cli.bash 'valid.json' varnel-cli check --baseline va
expect_bash varnel-cli.bash '--help|--keep-safe|--output|--extended|--type|--stdin-filename|--secrets|--' varnel-cli example -
expect_bash varnel-cli.bash 'yaml' varnel-cli inspect --type y
expect_bash varnel-cli.bash '--no-ignore|--no-config|--no-extended' varnel-cli check --no
expect_bash varnel-cli.bash '--exclude|--extended' varnel-cli check --ex
expect_bash varnel-cli.bash 'precise' varnel-cli inspect --secrets p
expect_bash varnel-cli.bash 'type\ mismatch' varnel-cli compare --fail-on ty
expect_bash varnel-cli.bash 'missing\ baseline\ key' varnel-cli baseline --fail-on mi
expect_bash varnel-cli.bash 'unresolved-reference|unused-suppression' varnel-cli check --ignore un
expect_bash varnel-cli.bash 'app.toml' varnel-cli check --config ap
expect_bash varnel-cli.bash 'valid.json' varnel-cli inspect va
expect_bash varnel-cli.bash 'app.toml' varnel-cli report --output ap
expect_bash varnel-cli.bash 'app.toml' varnel-cli inspect -- ap
expect_bash varnel.bash 'valid.json' varnel va
expect_bash varnel.bash '--help|--version' varnel --
expect_bash varnel-web.bash '--test-mode' varnel-web --t

# fish: the words offered, without their descriptions, joined with "|".
fish_offers() { (cd "$fixtures" && fish --no-config -c "source $dir/$1; complete -C '$2'" | cut -f1 | paste -sd'|'); }
expect_fish() {
  local got
  got=$(fish_offers "$1" "$2")
  [ "$got" = "$3" ] || fail "fish '$2': got '$got', expected '$3'"
}
expect_fish varnel-cli.fish 'varnel-cli ' 'baseline|check|compare|example|help|inspect|report'
expect_fish varnel-cli.fish 'varnel-cli check --format ' 'github|json|sarif|text'
expect_fish varnel-cli.fish 'varnel-cli check --fail-on n' 'never'
expect_fish varnel-cli.fish 'varnel-cli check --type t' 'toml'
expect_fish varnel-cli.fish 'varnel-cli check --no-i' '--no-ignore'
expect_fish varnel-cli.fish 'varnel-cli report --format ' 'html|json|txt'
expect_fish varnel-cli.fish 'varnel-cli baseline --filter p' 'possible secrets|present'
expect_fish varnel-cli.fish 'varnel-cli compare --filter ty' 'type mismatch'
expect_fish varnel-cli.fish 'varnel-cli inspect va' 'valid.json'
expect_fish varnel-cli.fish 'varnel-cli example --k' '--keep-safe'
expect_fish varnel-cli.fish 'varnel-cli inspect --ext' '--extended'
expect_fish varnel-cli.fish 'varnel-cli check --no-e' '--no-extended'
expect_fish varnel-cli.fish 'varnel-cli check --secrets ' 'broad|precise'
expect_fish varnel-cli.fish 'varnel-cli compare --fail-on ty' 'type mismatch'
expect_fish varnel-cli.fish 'varnel-cli check --select du' 'duplicate'
expect_fish varnel-cli.fish 'varnel-cli check --no-c' '--no-config'
expect_fish varnel-web.fish 'varnel-web --t' '--test-mode'

# zsh: the file parses, and compinit gives it all three commands.
zsh -n "$dir/_varnel" || fail "zsh: _varnel does not parse"
for program in varnel varnel-web varnel-cli; do
  got=$(zsh -fc "fpath=($dir \$fpath); autoload -U compinit; compinit -u -D; print -r -- \${_comps[$program]}")
  [ "$got" = _varnel ] || fail "zsh: $program is completed by '$got'"
done

[ "$failures" -eq 0 ] && echo "completion checks passed"
exit "$failures"
