# fish completion for varnel-cli: its commands, each command's options, the
# words of --format, --filter, --fail-on, --color, --type, --secrets,
# --ignore and --select, and paths wherever paths go.
set -l commands inspect compare baseline report example check help

complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a inspect -d "Print each file's entries and diagnostics"
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a compare -d 'Print the key matrix of the files'
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a baseline -d 'Compare an actual file with its baseline or template'
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a report -d 'Print or save the report of the files'
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a example -d 'Print or save a value-free .env.example'
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a check -d 'Print the findings of the files, one a line'
complete -c varnel-cli -f -n "not __fish_seen_subcommand_from $commands" -a help -d 'Print the help'
complete -c varnel-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c varnel-cli -l help -s h -d 'Print the help'

# Paths after a command (fish offers files unless -f says otherwise).
complete -c varnel-cli -n '__fish_seen_subcommand_from inspect compare baseline' -l reveal -d 'Show values instead of masking them'
complete -c varnel-cli -n '__fish_seen_subcommand_from inspect compare baseline' -l pretty -d 'Indent the JSON output'
complete -c varnel-cli -n '__fish_seen_subcommand_from compare' -l filter -x -d 'Only rows of this status' \
    -a "all same different missing 'type mismatch' empty 'possible secrets' error warnings errors"
complete -c varnel-cli -n '__fish_seen_subcommand_from baseline' -l filter -x -d 'Only rows of this status' \
    -a "all missing present extra empty 'possible secrets' 'type mismatch' references warnings"
complete -c varnel-cli -n '__fish_seen_subcommand_from compare baseline' -l search -x -d 'Only key paths holding this text'
complete -c varnel-cli -n '__fish_seen_subcommand_from report' -l format -x -a 'html json txt' -d 'The report format'
complete -c varnel-cli -n '__fish_seen_subcommand_from compare baseline' -l format -x -a 'json text' -d 'JSON, or a table for people'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l format -x -a 'text json sarif github' -d 'The form of the findings'
complete -c varnel-cli -n '__fish_seen_subcommand_from compare baseline check' -l color -x -a 'auto always never' -d 'When to colour the text'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l fail-on -x -a 'error warning never' -d 'The severity that fails'
complete -c varnel-cli -n '__fish_seen_subcommand_from compare' -l fail-on -x -d 'The statuses that fail' \
    -a "missing 'type mismatch' different error empty 'possible secrets'"
complete -c varnel-cli -n '__fish_seen_subcommand_from baseline' -l fail-on -x -d 'The statuses that fail' \
    -a "'missing baseline key' present extra 'type mismatch' empty 'possible secrets' 'unresolved reference' 'cyclic reference'"
complete -c varnel-cli -n '__fish_seen_subcommand_from compare' -l expect-different -x -d 'Key paths whose values may differ'
complete -c varnel-cli -n '__fish_seen_subcommand_from inspect compare baseline report example check' -l secrets -x \
    -a 'broad precise' -d 'How possible secrets are told'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l ignore -x -d 'Hide the findings of these codes' \
    -a 'format limit encoding syntax whitespace env_expression duplicate unresolved-reference cyclic-reference reference-limit empty secret read missing-baseline-key extra-key accepted unused-suppression'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l select -x -d 'Show only the findings of these codes' \
    -a 'format limit encoding syntax whitespace env_expression duplicate unresolved-reference cyclic-reference reference-limit empty secret read missing-baseline-key extra-key accepted unused-suppression'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l config -r -F -d 'Read this repository file'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l no-config -d 'Read no repository file'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l baseline -r -F -d 'Also check each .env file against this template'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l accepted -r -F -d 'Hide the findings this file lists'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l write-accepted -r -F -d 'Write the findings to a new file'
complete -c varnel-cli -n '__fish_seen_subcommand_from report' -l baseline -d 'Report ACTUAL against BASELINE'
complete -c varnel-cli -n '__fish_seen_subcommand_from report' -l include-values -d 'Carry real values'
complete -c varnel-cli -n '__fish_seen_subcommand_from report' -l confirm-values -d 'Confirm the real values'
complete -c varnel-cli -n '__fish_seen_subcommand_from example' -l keep-safe -d 'Keep obviously safe defaults'
complete -c varnel-cli -n '__fish_seen_subcommand_from report example' -l output -r -F -d 'A new file to write'
# The reading: check reads extended unless --no-extended is given.
complete -c varnel-cli -n "__fish_seen_subcommand_from $commands" -l extended -d 'Read files as their own tools do'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l no-extended -d 'Only the standard reading'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l exclude -x -d 'Skip files and folders matching this glob'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l no-ignore -d 'Also read what Git ignores'
complete -c varnel-cli -n '__fish_seen_subcommand_from check' -l jobs -x -d 'The number of workers'
complete -c varnel-cli -n "__fish_seen_subcommand_from $commands" -l type -x -a 'env ini json toml yaml' -d 'Read every file as this format'
complete -c varnel-cli -n "__fish_seen_subcommand_from $commands" -l stdin-filename -r -F -d 'The name of standard input (PATH -)'
