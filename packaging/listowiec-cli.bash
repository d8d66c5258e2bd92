# Bash completion for listowiec-cli.

_listowiec_cli()
{
    # Every option that `listowiec-cli --help` lists, in its order.
    local options="--dir --body --text-body --subject --port --security --trust-fingerprint --auth --allow-clear-password --token-command --dry-run --preview --connections --timeout --keep-going --rate --all --resend-in-doubt --do-not-send --add-do-not-send --help --version"

    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--dir=x" arrives as the words "--dir", "=" and "x": the equals sign
    # breaks words.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    local IFS=$'\n'
    # The value an option takes.
    case $prev in
        --dir | --dry-run)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --body | --text-body | --do-not-send | --add-do-not-send)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --token-command)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -c -- "$cur"))
            return ;;
        --security)
            COMPREPLY=($(compgen -W "none starttls tls" -- "$cur"))
            return ;;
        --auth)
            COMPREPLY=($(compgen -W "auto plain login xoauth2 oauthbearer" -- "$cur"))
            return ;;
        --subject | --port | --preview | --trust-fingerprint | --connections | --timeout | --rate)
            COMPREPLY=()
            return ;;
    esac
    IFS=$' \t\n'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
}
complete -F _listowiec_cli listowiec-cli
