# fish completion for varnel-web: its options; it takes no paths.
complete -c varnel-web -f
complete -c varnel-web -l test-mode -d 'Answer dialogs from the test API'
complete -c varnel-web -l help -d 'Print a short help text'
complete -c varnel-web -l version -d 'Print the version'
