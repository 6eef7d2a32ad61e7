# bash completion for varnel-cli: its commands, each command's options, the
# words of --format, --filter, --fail-on, --color, --type, --secrets,
# --ignore and --select, and paths wherever paths go.

_varnel_cli_filters() {
  case $1 in
    compare) printf '%s\n' all same different missing 'type mismatch' empty 'possible secrets' error warnings errors ;;
    baseline) printf '%s\n' all missing present extra empty 'possible secrets' 'type mismatch' references warnings ;;
  esac
}

# The statuses --fail-on of compare and baseline takes, or check's severities.
_varnel_cli_fail_on() {
  case $1 in
    compare) printf '%s\n' missing 'type mismatch' different error empty 'possible secrets' ;;
    baseline) printf '%s\n' 'missing baseline key' present extra 'type mismatch' empty 'possible secrets' \
      'unresolved reference' 'cyclic reference' ;;
    *) printf '%s\n' error warning never ;;
  esac
}

# The finding codes of check's --ignore and --select.
_varnel_cli_codes='format limit encoding syntax whitespace env_expression duplicate unresolved-reference
  cyclic-reference reference-limit empty secret read missing-baseline-key extra-key accepted unused-suppression'

# Offers the words (one a line) that begin with the current word, quoted as
# the shell reads them back ("type\ mismatch").
_varnel_cli_quoted() {
  local IFS=$'\n' word
  COMPREPLY=()
  for word in $(compgen -W "$1" -- "${cur//\\/}"); do
    COMPREPLY+=("$(printf '%q' "$word")")
  done
}

_varnel_cli() {
  local cur prev words cword
  _init_completion || return

  local i command="" dashdash=""
  for ((i = 1; i < cword; i++)); do
    if [[ -z $command && ${words[i]} != -* ]]; then
      command=${words[i]}
    elif [[ -n $command && ${words[i]} == -- ]]; then
      dashdash=yes
    fi
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W 'inspect compare baseline report example check help' -- "$cur"))
    fi
    return
  fi
  if [[ -n $dashdash ]]; then
    _filedir
    return
  fi

  case $prev in
    --format)
      case $command in
        report) COMPREPLY=($(compgen -W 'html json txt' -- "$cur")) ;;
        compare | baseline) COMPREPLY=($(compgen -W 'json text' -- "$cur")) ;;
        check) COMPREPLY=($(compgen -W 'text json sarif github' -- "$cur")) ;;
      esac
      return
      ;;
    --fail-on)
      _varnel_cli_quoted "$(_varnel_cli_fail_on "$command")"
      return
      ;;
    --secrets)
      COMPREPLY=($(compgen -W 'broad precise' -- "$cur"))
      return
      ;;
    --ignore | --select)
      COMPREPLY=($(compgen -W "$_varnel_cli_codes" -- "$cur"))
      return
      ;;
    --expect-different)
      return
      ;;
    --color)
      COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
      return
      ;;
    --filter)
      _varnel_cli_quoted "$(_varnel_cli_filters "$command")"
      return
      ;;
    --type)
      COMPREPLY=($(compgen -W 'env ini json toml yaml' -- "$cur"))
      return
      ;;
    --search | --exclude | --jobs)
      return
      ;;
    --output | --accepted | --write-accepted | --stdin-filename | --config)
      _filedir
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local options='--help'
    case $command in
      inspect) options+=' --reveal --pretty' ;;
      compare) options+=' --reveal --pretty --filter --search --format --color --fail-on --expect-different' ;;
      baseline) options+=' --reveal --pretty --filter --search --format --color --fail-on' ;;
      report) options+=' --format --baseline --include-values --confirm-values --output' ;;
      example) options+=' --keep-safe --output' ;;
      check) options+=' --format --fail-on --color --baseline --accepted --write-accepted --exclude --no-ignore --jobs'
        options+=' --ignore --select --config --no-config' ;;
    esac
    # The reading: every command takes --extended, check --no-extended too.
    case $command in
      check) options+=' --extended --no-extended' ;;
      inspect | compare | baseline | report | example) options+=' --extended' ;;
    esac
    options+=' --type --stdin-filename --secrets'
    COMPREPLY=($(compgen -W "$options --" -- "$cur"))
    return
  fi
  case $command in
    inspect | compare | baseline | report | example | check) _filedir ;;
  esac
}

complete -F _varnel_cli varnel-cli
