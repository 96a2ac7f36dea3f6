# bash completion for adcrawl-capture

_adcrawl_capture() {
  local cur prev words cword
  _init_completion || return

  case $prev in
    --raw | --rgb | --palette | --gif | --icon)
      _filedir
      return
      ;;
    --png)
      _filedir -d
      return
      ;;
    --icon-size)
      mapfile -t COMPREPLY < <(compgen -W "16 32 48 64 128 256" -- "$cur")
      return
      ;;
    --frames | --skip | --key-at | --free-store | --png-frame | --gif-step | --scale)
      return
      ;;
  esac
  # The second value of --png-frame K FILE is a file.
  if [[ $cword -ge 3 && ${words[cword - 2]} == --png-frame ]]; then
    _filedir png
    return
  fi

  if [[ $cur == -* ]]; then
    local options="--frames --skip --key-at --free-store --raw --rgb --palette --png
      --png-frame --gif --gif-step --scale --aspect --icon --icon-size --help --version"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  fi
} &&
  complete -F _adcrawl_capture adcrawl-capture
