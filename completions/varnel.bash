# bash completion for varnel: files and folders to open, and its options.
_varnel() {
  local cur prev words cword
  _init_completion || return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    return
  fi
  _filedir
}

complete -F _varnel varnel
