# bash completion for varnel-web: its options.
_varnel_web() {
  local cur prev words cword
  _init_completion || return
  COMPREPLY=($(compgen -W '--test-mode --help --version' -- "$cur"))
}

complete -F _varnel_web varnel-web
