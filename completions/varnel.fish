# fish completion for varnel: files and folders to open, and its options.
complete -c varnel -l help -s h -d 'Print a short help text'
complete -c varnel -l version -d 'Print the version'
