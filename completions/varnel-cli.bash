# bash completion for varnel-cli: its commands, each command's options, the
# words of --format, --filter, --fail-on, --color and --type, and paths
# wherever paths go.

_varnel_cli_filters() {
  case $1 in
    compare) printf '%s\n' all same different missing 'type mismatch' empty 'possible secrets' error warnings errors ;;
    baseline) printf '%s\n' all missing present extra empty 'possible secrets' 'type mismatch' references warnings ;;
  esac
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
      COMPREPLY=($(compgen -W 'error warning never' -- "$cur"))
      return
      ;;
    --color)
      COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
      return
      ;;
    --filter)
      local IFS=$'\n' word
      COMPREPLY=()
      for word in $(compgen -W "$(_varnel_cli_filters "$command")" -- "${cur//\\/}"); do
        COMPREPLY+=("$(printf '%q' "$word")")
      done
      return
      ;;
    --type)
      COMPREPLY=($(compgen -W 'env ini json toml yaml' -- "$cur"))
      return
      ;;
    --search | --exclude | --jobs)
      return
      ;;
    --output | --accepted | --write-accepted | --stdin-filename)
      _filedir
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local options='--help'
    case $command in
      inspect) options+=' --reveal --pretty' ;;
      compare | baseline) options+=' --reveal --pretty --filter --search --format --color' ;;
      report) options+=' --format --baseline --include-values --confirm-values --output' ;;
      example) options+=' --keep-safe --output' ;;
      check) options+=' --format --fail-on --color --baseline --accepted --write-accepted --exclude --no-ignore --jobs' ;;
    esac
    # The reading: every command takes --extended, check --no-extended too.
    case $command in
      check) options+=' --extended --no-extended' ;;
      inspect | compare | baseline | report | example) options+=' --extended' ;;
    esac
    options+=' --type --stdin-filename'
    COMPREPLY=($(compgen -W "$options --" -- "$cur"))
    return
  fi
  case $command in
    inspect | compare | baseline | report | example | check) _filedir ;;
  esac
}

complete -F _varnel_cli varnel-cli
