# bash completion for adcrawl-capture

_adcrawl_capture() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --raw | --rgb | --palette | --gif)
      _filedir
      return
      ;;
    --still | --icon)
      _filedir png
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
    --frames | --skip | --key-at | --free-store | --still-frame | --gif-step | --scale)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    local options="--frames= --skip= --key-at= --free-store= --raw= --rgb= --palette= --png=
      --still= --gif= --icon= --still-frame= --gif-step= --scale= --aspect --icon-size=
      --help --version"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  fi
} &&
  complete -F _adcrawl_capture adcrawl-capture
